#pragma once

#include "platform/object/Delegate.h"
#include "platform/object/Marks.h"
#include "platform/tasks/Routine.h"

#include <optional>
#include <string>

namespace Vesk {

/// Megabytes done of `total`, for a text that shows both: rounded down, as the total is rounded up, so that it never
/// says done too early; once all is done, the total's own figure, so that it says done at the end.
float DoneMB(int64_t done, int64_t total);

/// What the start-up decides from the device's facts, the rules that the game update follows, and the upkeep of the
/// installed files.
class SCRIPT_CLASS("Vesk") UMainHelper {
public:
    /// Above this many bytes, the update asks before it downloads without Wi-Fi, and shows its sizes.
    static constexpr int64_t NOTICE_SIZE = 5 * 1024 * 1024;

    using OnMd5Progress = Delegate<void(float progress)>;
    using OnMd5 = Delegate<void(std::optional<std::string> md5)>;

    /// The preference that asks for the bundle cache to be emptied at the next start: 1 asks, 0 does not.
    NO_SCRIPT static constexpr const char* NEED_CLEAR_CACHE = "NeedClearCache";

    /// The level of bundle variants: 1 for a device with ASTC textures, else 0.
    static int CheckResVarLevel();
    /// The quality of videos: 0 on Android 9 and below Android 6, else 1.
    static int CheckExtraResType();

    /// Step 0 drops the server's entries that do not concern this device; the other steps do nothing.
    PATCHABLE static void ClearServerResVersByStep(int step);
    /// Whether the base packages give way to single files: after a new application when little is outdated, or when
    /// the configured single files are no larger than the packages.
    PATCHABLE static bool IsClearBBPkg(int64_t pkgListSize, int64_t singleFilesTotalSize, bool hasSingleFileSizeCfg,
                                       bool isAppGRV);
    /// The package phase's share of the progress bar.
    PATCHABLE static float CalcUPPercent(int64_t pkgListSize, int64_t singleFilesTotalSize);
    /// The shares of a package's progress taken by its download, check, extraction and recording.
    PATCHABLE static void ModifyPkgDownloadParam(OUT float& download, OUT float& verify, OUT float& unzip,
                                                 OUT float& upVer);
    PATCHABLE static bool NeedShowNoWifiUpdateCheck(int64_t byteSize);
    PATCHABLE static bool NeedShowTip(int64_t byteSize);
    /// After a failed download: moves to another content server. True when the failure should be shown, false when the
    /// download may restart at once on a backup.
    PATCHABLE static bool SwitchCdn();
    /// Hashes the file on a worker while the shown progress advances each frame by `UMainUpdateHelper::readFileSpeed`,
    /// holding `readFileLeftWait` short of the end until the hash is ready; the result is none for a file that
    /// cannot be read. Stopping the task stops the hash and joins the worker.
    PATCHABLE static Routine VerifyGenFileMD5(std::string filePath, int64_t totalFileSize, OnMd5Progress onProgress,
                                              OnMd5 onResult);
    /// Empties the package folder after the package phase, but for the files of a package that another client on this
    /// folder is fetching or applying.
    PATCHABLE static void ClearUselessPkgAndTmpFile();
    /// The lock file that a client holds beside an update package in the package folder while it fetches and applies
    /// it.
    NO_SCRIPT static std::string PackageLockPath(const std::string& packageFile);
    /// Whether a client holds the package that a file of the package folder belongs to, or a download is writing it:
    /// the package itself, its temporary file, its lock file, and the threaded downloader's part with that part's
    /// lock and address record.
    NO_SCRIPT static bool IsPackageFileInUse(const std::string& file);
    /// Shows the run's progress and text on the loading view; with `isShowTotalProg`, the megabytes of the whole run.
    PATCHABLE static void OnUpdateProgress(std::string tips, bool isSilence, float progress, bool isShowTotalProg,
                                           int64_t hasDownloadedSize, int64_t curDownloadedSize,
                                           int64_t allFileTotalSize);
    /// Megabytes rounded down or up to one decimal.
    static float FloorMB(int64_t bytes);
    static float CeilMB(int64_t bytes);

    /// Serves a request left by `ClearLocalRes`: empties the bundle cache, and clears the request.
    PATCHABLE static void CheckClearCache();
    /// Drops the cached bundles of every path in the installed list.
    PATCHABLE static void ClearLocalCache();
    /// Checks each installed file against the installed list and the package's list: copies the package now holds at
    /// the same or a newer version are deleted, and the rest are re-recorded as they are; a file that cannot be read
    /// keeps its record. The package's list loads over frames, the repair waits while an update package is applied,
    /// and the files are hashed on a worker and settled a share each frame, so this returns at once. A `clearType`
    /// other than 1 asks for a cache clear at the next start.
    PATCHABLE static void ClearLocalRes(int clearType);
    /// The same, with a callback for when the repair is done; at once when there is nothing to repair.
    NO_SCRIPT static void ClearLocalRes(int clearType, Action onDone);
};

} // namespace Vesk
