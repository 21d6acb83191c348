/*
 * Tilts its object through a list of angles, rests, and repeats until stopped. Update runs two
 * clocks: shakeTime counts the rest, angleTimeDelta the way from one angle to the next.
 */
#include "ui/widgets/ShakeImage.h"

#include "core/game/TimeHelper.h"
#include "platform/scene/Transform.h"

namespace Vesk {

void ShakeImage::Play() {
    angleTimeDelta = 0;
    angleIndex = 0;
    // The rest counts as already served, so the first frame that adds time starts the wobble.
    shakeTime = timeDelta;
    isStart = true;
}

void ShakeImage::Stop() {
    isStart = false;
    transform()->setLocalRotation(Quaternion::identity());
}

void ShakeImage::SetDeltaTime(float betweenWobbles, float perAngle) {
    timeDelta = betweenWobbles;
    shakeTimeDelta = perAngle;
}

void ShakeImage::Update() {
    if (!isStart)
        return;
    const float delta = TimeHelper::curDeltaTime();
    shakeTime += delta;
    if (shakeTime <= timeDelta)
        return;
    const int count = static_cast<int>(angleArr.size());
    // Scripts may have set the index anywhere; one outside the angles counts as past the last.
    if (angleIndex < 0 || angleIndex >= count)
        return EndWobble();
    angleTimeDelta += delta;
    const float from = angleIndex > 0 ? angleArr[angleIndex - 1] : 0;
    const float to = angleArr[angleIndex];
    // At 0.02 s per angle, 0.005 s towards 20 is a share of 0.25, a tilt of 5. Without a duration,
    // 2 lands on the angle and moves on.
    const float share = shakeTimeDelta > 0 ? angleTimeDelta / shakeTimeDelta : 2;
    transform()->setLocalEulerAngles({0, 0, from + std::min(share, 1.0f) * (to - from)});
    if (share <= 1)
        return;
    // Time left over is dropped, so a frame finishes at most one angle.
    angleTimeDelta = 0;
    if (++angleIndex < count)
        return;
    EndWobble();
}

void ShakeImage::EndWobble() {
    angleTimeDelta = 0;
    angleIndex = 0;
    shakeTime = 0;
    transform()->setLocalRotation(Quaternion::identity());
}

} // namespace Vesk
