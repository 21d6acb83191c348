#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation,
};

/// What the game asks of the device's display. A desktop neither turns nor sleeps under it, and only keeps the values.
class SCRIPT_CLASS("Stage") ScreenPolicy {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    /// In seconds, or one of the two constants.
    static inline int sleepTimeout = SystemSetting;

    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    static inline bool autorotateToPortrait = true;
    static inline bool autorotateToPortraitUpsideDown = true;
    static inline bool autorotateToLandscapeLeft = true;
    static inline bool autorotateToLandscapeRight = true;
};

} // namespace Vesk
