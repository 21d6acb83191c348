#pragma once

#include "platform/object/Delegate.h"

namespace Vesk {

/// Device-level settings: sleep, the landscape rotation policy, the resolution.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DevBaseConfig {
public:
    /// Gives true when it has applied the setting itself.
    using ScreenRotationFunc = Delegate<bool(bool canRotate)>;

    static void SetScreenNeverSleep();

    /// Stores the callback, and tells it the system's setting at once.
    static void SetScreenRotationFunc(ScreenRotationFunc func);
    /// Follows the system's auto-rotate setting, unless the callback does.
    static void ApplyScreenRotationSetting();
    /// Lets the picture turn between the two landscape sides, or fixes it to the side that the device is held on.
    static void ApplyScreenRotationSettingState(bool canRotate);

    static void SetSpringBoneState(bool state);

    /// Whether an application package is being downloaded.
    static bool GetIsDowningApk() { return _isDownloadingApk; }
    static void SetIsDowningApk(bool value) { _isDownloadingApk = value; }

    PROPERTY static bool fullScreen();
    static void SetResolution(int width, int height);
    static void SetResolution(int width, int height, bool fullscreen);

private:
    static inline ScreenRotationFunc _extrasScreenRotationFunc;
    static inline bool _isDownloadingApk = false;
};

} // namespace Vesk
