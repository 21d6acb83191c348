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
    /// Whether bytes are the server's version of a listed file: their MD5 is the one that the server's list gives,
    /// spelt in either case. None for a file that the list lacks.
    NO_SCRIPT static bool IsServerVersion(const std::string& path, ByteView bytes);
    /// Calls exactly one of the first two callbacks. A received file is written in one rename, so that a kill leaves
    /// the old file or the new, and is recorded only once it has been written.
    PATCHABLE static Routine UpdateFile(std::string path, OnDownloaded onDownloaded, Action onDownloadFailed,
                                        OnDownloadProgress onDownloadProgress);
};

} // namespace Vesk
