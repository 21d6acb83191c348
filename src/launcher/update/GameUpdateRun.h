#pragma once

#include "core/versions/GameVersionMgr.h"
#include "platform/object/Delegate.h"
#include "platform/tasks/Routine.h"

#include <memory>

namespace Vesk {

/// The game's resource update at start-up: first the update packages, one after another through the Android side's
/// download service (or the resumable threaded downloader without one), checked, unpacked and applied off the main
/// thread; then every remaining outdated file over three resumable downloads. Before large downloads without Wi-Fi it
/// asks the player; it shows weighted progress, plays the login video during large updates and records the new major
/// version at the end. Main thread only.
class SCRIPT_CLASS("Vesk") GameUpdateRun {
public:
    static constexpr int PackageTries = 3;
    /// A failed single file is asked for again no sooner than this many seconds after its attempt ended, and each
    /// further failure of the same file doubles the wait, up to `longestRetryDelay`: one bad file on a content server
    /// must not multiply its traffic across every player. A value that is not a number of seconds from 0 up counts as
    /// its default.
    static constexpr float defaultRetryDelay = 1;
    static constexpr float defaultLongestRetryDelay = 30;
    static inline float retryDelay = defaultRetryDelay;
    static inline float longestRetryDelay = defaultLongestRetryDelay;

    /// The main component's one-button dialog (title, message, button, callback, seconds until it confirms itself).
    NO_SCRIPT static inline Delegate<void(std::string, std::string, std::string, Action, float)> showConfirm;
    NO_SCRIPT static inline Action hideConfirm;

    /// `isAppGRV`: a new application was installed over existing game files.
    PATCHABLE static Routine UpdateGameReses(bool isAppGRV);
    /// Fraction of the run done, 0 to 1.
    PROPERTY static float progress() { return _progress; }

    /// A content-server switch after a failed single file: true when the failure should wait (no backup took it).
    PATCHABLE static bool SwitchCdn();

private:
    struct State;
    using Run = std::shared_ptr<State>;

    static Routine AskWithoutWifi(Run run, int64_t bytes, bool agrees);
    static Routine UpdatePackages(Run run);
    static Routine UpdatePackage(Run run, int i);
    struct Transfer;
    /// Up to three attempts through a package downloader, polled twice a second: the file arrives under its temporary
    /// name, is checked by its MD5 off the main thread and moved into place.
    static Routine DownloadPackage(Run run, int i, std::string url, std::shared_ptr<bool> inPlace);
    /// One attempt, followed until it fails, is cancelled or its file has been checked.
    static Routine FollowTransfer(Run run, std::shared_ptr<Transfer> transfer);
    static void OnTransferFailed(const Run& run, Transfer& transfer);
    static Routine CheckArrivedPackage(Run run, std::shared_ptr<Transfer> transfer);
    /// Paused on mobile data: asks once, until the player agrees or Wi-Fi returns.
    static Routine AskForMobileData(Run run, std::shared_ptr<Transfer> transfer);
    /// Paused without a network: a retry dialog that closes itself once there is one.
    static Routine AskForNetwork(Run run);
    /// A package already in place: its share of the bar counts up over about 30 frames.
    static Routine UpdatePkgProgress(Run run, int i);
    static Routine UpdateSingleFiles(Run run);
    /// The real size replaces the estimate, the size prompt, the login video and the first tip.
    static Routine PrepareSingleFiles(Run run, int64_t totalBytes);
    /// Up to three slots at once until every file is in or the Android side downloads a new application.
    static Routine RunSingleFileSlots(Run run, GameVersionMgr::Resources files, int64_t totalBytes);
    static std::string SingleFileSteps(const Run& run);

    static inline float _progress = 0;
    static inline bool _isRunning = false;
};

} // namespace Vesk
