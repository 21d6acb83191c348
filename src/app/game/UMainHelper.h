#pragma once

#include "platform/object/Delegate.h"
#include "platform/object/Marks.h"

namespace Vesk {

/// What the start-up decides from the device's facts, and the upkeep of the installed files.
class SCRIPT_CLASS("Vesk") UMainHelper {
public:
    /// The preference that asks for the bundle cache to be emptied at the next start: 1 asks, 0 does not.
    NO_SCRIPT static constexpr const char* NEED_CLEAR_CACHE = "NeedClearCache";

    /// The level of bundle variants: 1 for a device with ASTC textures, else 0.
    static int CheckResVarLevel();
    /// The quality of videos: 0 on Android 9 and below Android 6, else 1.
    static int CheckExtraResType();

    /// Serves a request left by `ClearLocalRes`: empties the bundle cache, and clears the request.
    static void CheckClearCache();
    /// Drops the cached bundles of every path in the installed list.
    static void ClearLocalCache();
    /// Checks each installed file against the installed list and the package's list: copies the package now holds at
    /// the same or a newer version are deleted, and the rest are re-recorded as they are. The package's list loads over
    /// frames, so this returns at once. A `clearType` other than 1 asks for a cache clear at the next start.
    static void ClearLocalRes(int clearType);
    /// The same, with a callback for when the repair is done.
    NO_SCRIPT static void ClearLocalRes(int clearType, Action onDone);
};

} // namespace Vesk
