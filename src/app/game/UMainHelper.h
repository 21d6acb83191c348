#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// What the start-up decides from the device's facts.
class SCRIPT_CLASS("Vesk") UMainHelper {
public:
    /// The level of bundle variants: 1 for a device with ASTC textures, else 0.
    static int CheckResVarLevel();
    /// The quality of videos: 0 on Android 9 and below Android 6, else 1.
    static int CheckExtraResType();
};

} // namespace Vesk
