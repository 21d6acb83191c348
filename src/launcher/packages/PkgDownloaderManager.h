#pragma once

#include "core/files/GameCommPaths.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/packages/IPkgDownloader.h"
#include "platform/io/LockFile.h"
#include "platform/tasks/Routine.h"

#include <memory>

namespace Vesk {

/// Downloads the optional-content packages ("up_d_") for scripts, one level after another: the installed list's
/// configuration value "dlcVersion" says how many are applied, and "dlcMaxVersion" how many there are. Main thread
/// only.
class SCRIPT_CLASS("Vesk") PkgDownloaderManager final : public Object {
public:
    static inline const std::string PKGDOWNLOAD_TMPEXT = GameCommPaths::DownloadTMPSuffixs[5];

    PROPERTY static Ref<PkgDownloaderManager> Instance();

    int GetCurPkgVersion() const;
    int GetMaxPkgVersion() const;
    std::optional<std::string> GetLocalConfigValue(const std::string& name) const;
    void SetLocalConfigValue(const std::string& name, std::string value);
    bool IsAllDownloaded() const { return GetCurPkgVersion() >= GetMaxPkgVersion(); }

    /// Takes the server's optional-content packages, and records their number as "dlcMaxVersion".
    void InitPkgDownload();
    /// Starts the package of the current level; false when there is none to start.
    PATCHABLE bool DownloadCurVersionPkg();

    PkgDownloaderStatus GetStatus();
    float GetProgress();
    void ToggleDownload(bool isContinue);
    void SetAllowInternet();
    std::string GetFailMsg();
    void CancelNotiction();
    void DownloadSpeedLimit(int limitBytes);

    /// Checks the downloaded file by its MD5 off the main thread and, when it matches, moves it into place; the check
    /// percent becomes 1 then. Gives whether the check has matched so far.
    PATCHABLE bool VerifyGenFileMD5();
    /// Applies the package; once it is recorded, the unzip percent becomes 1 and "dlcVersion" moves past its level.
    PATCHABLE void UnzipAndUpdate();
    PROPERTY float getCheckMd5Percent() const { return _checkMd5Percent; }
    PROPERTY float getUnZipPercent() const { return _unZipPercent; }
    bool IsCurDone() {
        return GetStatus() == PkgDownloaderStatus::SUCCESS && _checkMd5Percent == 1 && _unZipPercent == 1;
    }

    NO_SCRIPT void SetDownloader(Ref<IPkgDownloader> downloader) { _pkgDownloader = std::move(downloader); }

private:
    using Held = std::shared_ptr<LockFile>;

    Routine Verify(std::string temporary, std::string md5, std::string target, int run, Held held);
    Routine Apply(std::string path, std::string package, int level, int run, Held held);
    /// Lets go of the package of the run `run` when it is still the current one.
    void LetGo(int run);

    GameVersionMgr::Packages _pkgList;
    Ref<IPkgDownloader> _pkgDownloader;
    std::string _filePath;
    std::string _pkgFilePath;
    std::string _fileMD5;
    std::string _fileTempName;
    int64_t _fileTotalByteSize = 0;
    /// The level of the package taken by the last download; -1 before one.
    int _fileLevel = -1;
    float _checkMd5Percent = 0;
    float _unZipPercent = 0;
    bool _isMd5Matched = false;
    /// Counts the downloads started, so that a check or apply of an earlier one leaves the percents of this one.
    int _run = 0;
    /// The package's lock, from its download to its apply, so that the package folder's clean-up (of this client or
    /// another on the same folder) keeps the package and its partial file, and no second client writes them too.
    Held _held;
};

} // namespace Vesk
