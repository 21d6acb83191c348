#pragma once

#include "platform/object/Marks.h"

#include <cstdint>

namespace Vesk {

/// Device state that only the Android side knows.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DevProperty {
public:
    /// Whether the system's auto-rotate setting is on.
    static bool IsOpenRotationSetting();

    /// Refreshes the Wi-Fi and network fields of DeviceInfo. A malformed answer leaves its fields as they were.
    static void UpdateDeviceInfo();

    /// The Android side's result, or -1 after a logged error.
    static int RestartGame(int64_t delayTime);
};

} // namespace Vesk
