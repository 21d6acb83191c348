#include "ui/widgets/NumberChangeAnimation.h"

#include "core/game/TimeHelper.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"

#include <utility>

namespace Vesk {

void NumberChangeAnimation::Awake() {
    if (numTxt || !_isTextTaken)
        return TakeText();
    // A text that a call before the wake did not find, while a script put the object together, may have come since.
    // What those calls asked for goes to it: the swell's size, and the number, which would otherwise wait for the
    // script's next call.
    const int bigSize = maxSize;
    _isTextTaken = false;
    TakeText();
    if (!numTxt)
        return;
    if (bigSize != 0)
        maxSize = bigSize;
    // A count asked for meanwhile took its sizes from no text.
    if (isAnim)
        TakeSizeRates();
    else if (lastNum != std::numeric_limits<int>::min())
        Show(lastNum, minSize);
}

void NumberChangeAnimation::TakeText() {
    // Scripts fill a screen before they show it, and a number under a hidden parent has not woken yet: taken only at
    // wake, the text kept the layout's number, and the size of the swell was lost.
    if (std::exchange(_isTextTaken, true))
        return;
    numTxt = owner().GetComponent<Text>();
    minSize = maxSize = numTxt ? numTxt->fontSize() : 0;
}

void NumberChangeAnimation::SetTimeAndBigFont(float seconds, int bigSize) {
    TakeText();
    onceTime = seconds;
    maxSize = bigSize;
    toBigTime = bigTimePercent * seconds;
    toSmallTime = seconds - toBigTime;
}

void NumberChangeAnimation::SetNum(int number, bool animated) {
    TakeText();
    if (number == lastNum) {
        // A count under way would otherwise end on the number it was heading for.
        if (isAnim) {
            isAnim = false;
            newNum = number;
            Show(number, minSize);
        }
        return;
    }
    const bool isFirst = lastNum == std::numeric_limits<int>::min();
    newNum = number;
    animTime = 0;
    deltaNum = static_cast<float>(int64_t(number) - int64_t(lastNum)) / onceTime;
    TakeSizeRates();
    // A count too short for its rates to be numbers ends at once: in a frame of no time, such as every frame while
    // the game is paused, an endless rate times 0 gave no number to show, and raised in each of them.
    const bool hasRates = std::isfinite(deltaNum) && std::isfinite(delta2BigSize) && std::isfinite(delta2SmallSize);
    isAnim = animated && !isFirst && onceTime > 0 && hasRates;
    if (!isAnim) {
        Show(number, minSize);
        lastNum = number;
    }
}

void NumberChangeAnimation::TakeSizeRates() {
    // Sizes from scripts may lie at the ends of an int, so their difference is taken wider.
    delta2BigSize = toBigTime > 0 ? static_cast<float>(int64_t{maxSize} - minSize) / toBigTime : 0;
    delta2SmallSize = toSmallTime > 0 ? static_cast<float>(int64_t{minSize} - maxSize) / toSmallTime : 0;
}

void NumberChangeAnimation::SetText(float value, float size) {
    TakeText();
    if (!numTxt)
        return;
    const double number = std::ceil(double{value}), points = std::ceil(double{size});
    // Not a number fails both tests.
    if (!(std::abs(number) < 9e18) || !(std::abs(points) <= std::numeric_limits<int>::max()))
        throw ArgumentError(Format("SetText: {0} at size {1} is out of range", value, size));
    numTxt->setText(std::to_string(static_cast<int64_t>(number)));
    numTxt->setFontSize(static_cast<int>(points));
}

void NumberChangeAnimation::Show(int number, int size) {
    if (!numTxt)
        return;
    numTxt->setText(std::to_string(number));
    numTxt->setFontSize(size);
}

void NumberChangeAnimation::Update() {
    if (!isAnim)
        return;
    animTime += TimeHelper::curDeltaTime();
    const float shown = static_cast<float>(lastNum) + animTime * deltaNum;
    if (animTime < toBigTime) {
        SetText(shown, static_cast<float>(minSize) + animTime * delta2BigSize);
    } else if (animTime < onceTime) {
        SetText(shown, static_cast<float>(maxSize) + (animTime - toBigTime) * delta2SmallSize);
    } else {
        Show(newNum, minSize);
        isAnim = false;
        lastNum = newNum;
    }
}

} // namespace Vesk
