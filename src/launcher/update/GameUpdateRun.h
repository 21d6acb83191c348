#pragma once

#include "platform/tasks/Routine.h"

#include <memory>
#include <optional>

namespace Vesk {

/// The game resource update that the main component runs once at start-up, when update checks are on: first the
/// update packages, downloaded one after another and applied, then every resource that is still outdated, over three
/// resumable downloads. Single files are retried without limit; a failed download moves to another content server.
/// The run ends when every resource of the server's list is installed at the server's MD5.
class SCRIPT_CLASS("Vesk") GameUpdateRun {
public:
    /// Tries of one package before its resources are left to the single-file phase.
    static constexpr int PackageTries = 3;
    /// Seconds between two tries of a file that failed without a server switch, when there is no dialog to ask with.
    static inline float retryDelay = 1;
    /// The main component's one-button dialog (title, message, button, callback, seconds until it confirms itself).
    NO_SCRIPT static inline Delegate<void(std::string, std::string, std::string, Action, float)> showConfirm;

    /// `isAppGRV`: a new application was installed over existing game files.
    static Routine UpdateGameReses(bool isAppGRV);
    /// Fraction of the run's bytes done, 0 to 1.
    PROPERTY static float progress() { return _progress; }

    /// A content-server switch after a failed single file: true when the failure should wait (no backup took it).
    PATCHABLE static bool SwitchCdn();

private:
    static Routine UpdatePackages();
    /// One attempt through the Android side's download service: the file arrives under its temporary name, is checked
    /// by its MD5 off the main thread and moved into place.
    static Routine DownloadThroughAndroid(std::string url, std::string local, std::string md5, int64_t size,
                                          std::shared_ptr<std::optional<bool>> ok, float progressFrom,
                                          float progressShare);
    static Routine UpdateSingleFiles();

    static inline float _progress = 0;
};

} // namespace Vesk
