#pragma once

#include "core/versions/GameVersionMgr.h"

namespace Vesk {

/// The device-aware choice of what to update: which listed files concern this device, and which single files the
/// current level of optional content needs.
class SCRIPT_CLASS("Vesk") GameVersionMgrHelper {
public:
    /// A file of another texture variant, or a video of the other definition, does not concern this device.
    PATCHABLE static bool NeedCheckUpdate(const std::string& filePath);
    /// What the update run fetches one by one, for the optional-content level reached.
    PATCHABLE static void CollectNeedToUpdateGameReses(OUT GameVersionMgr::Resources& list, OUT int64_t& size);
    /// What downloading level `dlc` fetches.
    PATCHABLE static void CollectDLCNeedToUpdateGameReses(int dlc, OUT GameVersionMgr::Resources& list,
                                                          OUT int64_t& size);
    /// The bytes that the server's configuration gives for the single files of this major version, with the shares of
    /// this device's variants added. False when the configuration has no such value; a value that is no number counts
    /// as missing.
    PATCHABLE static bool GetSingleFilesSize(OUT int64_t& size);

    /// The levels of optional content reached and available; 0 when not recorded or not a number.
    static int GetCurrentDLC();
    static int GetMaxDLC();
};

} // namespace Vesk
