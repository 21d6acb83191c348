/*
 * Applies device settings by writing to the platform's screen, policy and animation state. For
 * rotation it reads the system's setting through DevProperty and offers it to a registered
 * callback first, falling back to its own policy when the callback is missing or declines.
 */
#include "core/device/DevBaseConfig.h"

#include "core/device/DevProperty.h"
#include "platform/animation/SpringBones.h"
#include "platform/device/Screen.h"
#include "platform/device/ScreenPolicy.h"
#include "platform/device/SystemInfo.h"

namespace Vesk {

void DevBaseConfig::SetScreenNeverSleep() {
    ScreenPolicy::sleepTimeout = ScreenPolicy::NeverSleep;
}

void DevBaseConfig::SetScreenRotationFunc(ScreenRotationFunc func) {
    _extrasScreenRotationFunc = func;
    // The callback's result is ignored here, so a refusal does not trigger the fallback until
    // ApplyScreenRotationSetting runs. A null callback just removes the earlier one.
    if (func)
        func(DevProperty::IsOpenRotationSetting());
}

void DevBaseConfig::ApplyScreenRotationSetting() {
    const bool canRotate = DevProperty::IsOpenRotationSetting();
    if (!_extrasScreenRotationFunc || !_extrasScreenRotationFunc(canRotate))
        ApplyScreenRotationSettingState(canRotate);
}

void DevBaseConfig::ApplyScreenRotationSettingState(bool canRotate) {
    // Without rotation, a device held in any position other than LandscapeRight, such as upright,
    // gets LandscapeLeft.
    if (canRotate)
        ScreenPolicy::orientation = ScreenOrientation::AutoRotation;
    else if (SystemInfo::deviceOrientation == DeviceOrientation::LandscapeRight)
        ScreenPolicy::orientation = ScreenOrientation::LandscapeRight;
    else
        ScreenPolicy::orientation = ScreenOrientation::LandscapeLeft;
    ScreenPolicy::autorotateToLandscapeLeft = ScreenPolicy::autorotateToLandscapeRight = canRotate;
    // Portrait stays excluded even when rotation is allowed, so AutoRotation has only the
    // landscape sides to choose from.
    ScreenPolicy::autorotateToPortrait = ScreenPolicy::autorotateToPortraitUpsideDown = false;
}

void DevBaseConfig::SetSpringBoneState(bool state) {
    SpringBones::isEnabled = state;
}

bool DevBaseConfig::fullScreen() {
    return Screen::fullScreen();
}

void DevBaseConfig::SetResolution(int width, int height) {
    SetResolution(width, height, fullScreen());
}

void DevBaseConfig::SetResolution(int width, int height, bool fullscreen) {
    Screen::SetResolution(width, height, fullscreen);
}

} // namespace Vesk
