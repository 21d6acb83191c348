#include "ui/widgets/USmoothScrollView.h"

#include "platform/canvas/LayoutElement.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {
namespace {

/// To the whole number above when the fraction is over one half, else below.
float Snap(float q) {
    const float whole = std::floor(q);
    return q - whole > 0.5f ? whole + 1 : whole;
}

float LogOf(float value, float base) {
    return std::log(value) / std::log(base);
}

} // namespace

bool USmoothScrollView::HasUsableCurve() const {
    // At 0 or below these gave a glide that never ended, ran backwards or put the list at no number; a curve of
    // base 1 or less has no logarithm to grow by.
    const std::pair<const char*, float> aboveZero[] = {
        {"distRate", distRate}, {"initTimeRate", initTimeRate}, {"timeRate", timeRate}, {"accTime", accTime}, {"a", a}};
    for (const auto& [name, value] : aboveZero)
        if (!(value > 0)) {
            Console::LogError(Format("USmoothScrollView: the glide's {0} must be above 0, not {1}; the list stays "
                                     "where it was let go",
                                     name, value));
            return false;
        }
    if (!(c > 1)) {
        Console::LogError(
            Format("USmoothScrollView: the glide's c must be above 1, not {0}; the list stays where it was let go", c));
        return false;
    }
    return true;
}

void USmoothScrollView::SetContent(const Ref<RectTransform>& newContent) {
    // A glide belongs to the content it set out with: a new content would be taken on to where the old one was headed.
    mFinished = true;
    content = newContent;
    if (!content)
        return;
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    const Vector3 at = content->localPosition();
    contentInitPos = vertical ? at.y : at.x;
    _initAlong = Along(Vector2(at));
    // A list set up before its cells are made, or with cells whose layout element asks no size, keeps the size that
    // the script gave it: taken as 0 or -1, a glide came to rest anywhere between two items and the index stayed at 1.
    if (content->childCount() > 0)
        if (const Ref<LayoutElement> item = content->GetChild(0)->sceneObject()->GetComponent<LayoutElement>())
            if (const float asked = vertical ? item->preferredHeight : item->preferredWidth; asked > 0)
                itemSize = asked;
}

void USmoothScrollView::SetContentPos(float position) {
    Vector3 at = content->localPosition();
    (vertical ? at.y : at.x) = vertical ? position : -position;
    content->setLocalPosition(at);
}

float USmoothScrollView::UpperLimit() const {
    const Vector2 view = RectTransform::Ensure(owner()).rect().size(), list = content->rect().size();
    const float room = vertical ? list.y - view.y : list.x - view.x;
    // A list shorter than its view has nowhere to glide to.
    return _initAlong + std::max(room, 0.0f);
}

int USmoothScrollView::GetIndex() const {
    if (!content || itemSize <= 0)
        return 1;
    const float position = ContentPos();
    const float offset = position - _initAlong;
    double items = double{offset} / itemSize;
    if (std::isnan(items))
        return 1;
    // SetIndex and the glide put the content on an item's start only to within the rounding of a float, which may
    // leave it just before that start: such a position counts as on it.
    const double nearest = std::round(items);
    const float largest = std::max({std::abs(position), std::abs(_initAlong), std::abs(offset)});
    const double rounding = 2.0 * (std::nextafter(largest, std::numeric_limits<float>::infinity()) - largest);
    if (std::abs(offset - nearest * itemSize) <= rounding)
        items = nearest;
    // Far beyond either end of the list the index stops at the ends of its type.
    return static_cast<int>(std::clamp(std::trunc(items) + 1, double{std::numeric_limits<int>::min()},
                                       double{std::numeric_limits<int>::max()}));
}

void USmoothScrollView::SetIndex(int index) {
    // An item size that is no number or endless puts every index at the first item, where GetIndex finds them.
    const float span = std::isfinite(itemSize) ? itemSize : 0;
    if (content)
        SetContentPos(span * static_cast<float>(int64_t{index} - 1) + _initAlong);
}

void USmoothScrollView::OnBeginDrag(const Ref<PointerEvent>& event) {
    // The list follows one finger: a second one would make the content jump between them, and the first one's
    // release would start a glide under the finger that still holds the list.
    if (_dragger)
        return;
    _dragger = event->pointerId;
    // The finger takes the content from a running glide, which a slow release must not resume.
    pressed = true;
    mFinished = true;
    mBeginDragTime = Time::unscaledTime();
    startDragPos = event->position;
    startDragInitPos = content ? content->localPosition() : Vector3();
}

void USmoothScrollView::OnDrag(const Ref<PointerEvent>& event) {
    if (!content || _dragger != event->pointerId)
        return;
    const float moved = Along(event->position) - Along(startDragPos);
    SetContentPos(Along(Vector2(startDragInitPos)) + moved);
}

void USmoothScrollView::OnEndDrag(const Ref<PointerEvent>& event) {
    if (_dragger != event->pointerId)
        return;
    _dragger.reset();
    pressed = false;
    if (!content)
        return;
    mDragTime = (Time::unscaledTime() - mBeginDragTime) * rateRate;
    const float moved = Along(event->position) - Along(event->pressPosition);
    // A release with no time to measure has no rate.
    const float rate = mDragTime > 0 ? moved / mDragTime : 0;
    StartGlide(ContentPos(), std::isfinite(rate) ? rate : 0);
}

void USmoothScrollView::OnDisable() {
    // A drag cut off by hiding the list gets no end: once shown again, the list is not held.
    pressed = false;
    _dragger.reset();
}

void USmoothScrollView::StartGlide(float start, float rate) {
    if ((rate > -5 && rate < 5) || !HasUsableCurve())
        return;
    rate = std::clamp(rate, -30.0f, 30.0f);
    movingDirection = rate >= 0;
    mFinished = false;
    mStartTime = Time::unscaledTime();
    mStartPos = start;
    const float accel = std::abs(rate * timeRate);
    b = accel * accTime;
    s = b * a;
    const float distance = distRate * (s + LogOf(accel, c) - LogOf(b, c));
    const float offset = start - _initAlong;
    const float size = itemSize > 0 && std::isfinite(itemSize) ? itemSize : 1;
    if (movingDirection) {
        const float q = Snap((distance + offset) / size);
        mDeltaPos = q * size - offset;
        mFinalPos = std::min(start + mDeltaPos, UpperLimit());
    } else {
        const float q = Snap(std::max(offset - distance, 0.0f) / size);
        mDeltaPos = offset - q * size;
        mFinalPos = std::max(start - mDeltaPos, _initAlong);
    }
    // The time at which the glide has covered the way to the boundary. The slowing stretch's inverse holds only past
    // the steady stretch; within it, it gave a time too early, and the list leapt the rest of the way at the end.
    const float steady = s * distRate;
    mDuration = mDeltaPos < steady ? mDeltaPos / (a * distRate) : b * std::pow(c, mDeltaPos / distRate - s);
}

void USmoothScrollView::Update() {
    if (pressed || mFinished || !content)
        return;
    const float t = (Time::unscaledTime() - mStartTime) * initTimeRate;
    if (t >= mDuration) {
        mFinished = true;
        // The list may have shrunk since the glide set out.
        SetContentPos(std::clamp(mFinalPos, _initAlong, UpperLimit()));
        return;
    }
    const float distance = t < b ? t * a * distRate : distRate * (LogOf(t, c) + s - LogOf(b, c));
    float position = movingDirection ? mStartPos + distance : mStartPos - distance;
    if (position < _initAlong || position > UpperLimit()) {
        position = std::clamp(position, _initAlong, UpperLimit());
        mDuration = t;
    }
    mCurPos = position;
    SetContentPos(position);
}

} // namespace Vesk
