#pragma once

#include "diagnostics/telemetry/LogRespondData.h"
#include "platform/tasks/Routine.h"

namespace Vesk {

/// Downloads one listed launcher file in one attempt, checks it against the server's list, writes it into the
/// persistent "res" folder and records it as installed.
class SCRIPT_CLASS("Vesk") DriverUpdater {
public:
    using OnDownloaded = Delegate<void(const Bytes& bytes)>;
    using OnDownloadProgress = Delegate<void(float fraction)>;

    /// Where failures are reported; none reports nothing.
    static inline LogRespondData::SimLogRespond simLogRespond;

    PATCHABLE static std::string GetResBaseUrl(const std::string& path);
    /// Calls exactly one of the first two callbacks. A received file is written in one rename, so that a kill leaves
    /// the old file or the new, and is recorded only once it has been written.
    PATCHABLE static Routine UpdateFile(std::string path, OnDownloaded onDownloaded, Action onDownloadFailed,
                                        OnDownloadProgress onDownloadProgress);
};

} // namespace Vesk
