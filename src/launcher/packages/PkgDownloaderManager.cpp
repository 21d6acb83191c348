/*
 * Takes optional-content packages one level at a time through download, MD5 check and apply. A
 * caller starts with DownloadCurVersionPkg, polls GetStatus until SUCCESS, calls VerifyGenFileMD5
 * and, once the check percent is 1, UnzipAndUpdate. The last two start coroutines that work on
 * copies of the package's fields, since a new download may replace these meanwhile. The run number
 * keeps an older coroutine from changing the newer download's percents, and shared ownership of
 * the lock keeps the package's files reserved across the steps.
 */
#include "launcher/packages/PkgDownloaderManager.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/UMainHelper.h"
#include "platform/object/Text.h"
#include "platform/tasks/Workers.h"

#include <algorithm>
#include <filesystem>

namespace Vesk {

Ref<PkgDownloaderManager> PkgDownloaderManager::Instance() {
    static const Ref<PkgDownloaderManager> instance = [] {
        Ref manager = New<PkgDownloaderManager>();
        // The package list is filled before anyone gets the instance, as DownloadCurVersionPkg
        // finds its package there.
        manager->InitPkgDownload();
        manager->_pkgDownloader = New<AndroidPkgDownloader>();
        return manager;
    }();
    return instance;
}

int PkgDownloaderManager::GetCurPkgVersion() const {
    // A missing value or one that is no number reads as 0, which selects the first package.
    return ParseInt(GetLocalConfigValue("dlcVersion").value_or("")).value_or(0);
}

int PkgDownloaderManager::GetMaxPkgVersion() const {
    return ParseInt(GetLocalConfigValue("dlcMaxVersion").value_or("")).value_or(0);
}

std::optional<std::string> PkgDownloaderManager::GetLocalConfigValue(const std::string& name) const {
    return GameVersionMgr::Instance()->GetLocalConfigValue(name);
}

void PkgDownloaderManager::SetLocalConfigValue(const std::string& name, std::string value) {
    GameVersionMgr::Instance()->MarkConfig(name, std::move(value));
}

void PkgDownloaderManager::InitPkgDownload() {
    GameVersionMgr::Instance()->CollectDLCPkgs(_pkgList);
    SetLocalConfigValue("dlcMaxVersion", std::to_string(_pkgList.size()));
}

bool PkgDownloaderManager::DownloadCurVersionPkg() {
    if (!_pkgDownloader)
        return false;
    const int level = GetCurPkgVersion();
    // A negative level from a damaged list must not index the packages.
    if (level < 0 || level >= static_cast<int>(_pkgList.size()))
        return false;
    // The number of applied packages doubles as the index of the next: with "dlcVersion" at 2,
    // entry 2, the third package, is taken.
    const Ref<GameUpdatePkgVerEntry>& package = _pkgList[static_cast<size_t>(level)];
    const std::string name = std::filesystem::path(package->filePath).filename().string();
    const std::string target = PathUtils::upRoot() + "/" + name;
    // The same package asked for again keeps the lock it has: a check or apply of the earlier request may still run.
    if (!_held || target != _pkgFilePath) {
        // The former package's lock is given up before the new one is tried, and stays given up
        // when the new one is refused.
        _held.reset();
        try {
            _held = LockFile::TryTake(UMainHelper::PackageLockPath(target));
            if (!_held) {
                ZLogger::Warning("[PkgDownloaderManager] package {0} is in use by another client", package->filePath);
                return false;
            }
        } catch (const std::exception& error) {
            // A folder where nothing can be written fails the download itself, which says why.
            ZLogger::Warning("[PkgDownloaderManager] package {0} goes on without its lock file ({1})",
                             package->filePath, error.what());
        }
    }
    // From here on, a check or apply started for run 1 finds _run at 2 and leaves the percents and
    // the new lock alone.
    ++_run;
    _fileLevel = level;
    _filePath = package->filePath;
    _fileTotalByteSize = package->byteSize;
    // The entry's version serves as the MD5 that the downloaded file is checked against.
    _fileMD5 = package->version;
    _pkgFilePath = target;
    _fileTempName = name + PKGDOWNLOAD_TMPEXT;
    _checkMd5Percent = _unZipPercent = 0;
    _isMd5Matched = false;
    const std::string base = DriverConfig::urlList ? DriverConfig::urlList->updatePackageUrl : std::string();
    // The file arrives under its temporary name; only Verify gives it the final one. The folder
    // named here must be the one upRoot() gives, where VerifyGenFileMD5 looks for it.
    const bool started =
        _pkgDownloader->BeginDownload(Replace(base + "/" + _filePath, "{0}", "0"), _fileTempName,
                                      std::string(PathUtils::PDUPROOT_NAME), true, _fileTotalByteSize, _fileMD5);
    if (!started)
        LetGo(_run);
    return started;
}

void PkgDownloaderManager::LetGo(int run) {
    // Drops only the manager's share. A coroutine that still holds a copy keeps the lock taken
    // until it ends.
    if (run == _run)
        _held.reset();
}

PkgDownloaderStatus PkgDownloaderManager::GetStatus() {
    const PkgDownloaderStatus status = _pkgDownloader ? _pkgDownloader->GetStatus() : PkgDownloaderStatus::FAIL;
    // A download that has ended without its package leaves the partial file to the clean-up and to other clients.
    if (status == PkgDownloaderStatus::FAIL || status == PkgDownloaderStatus::CANCEL)
        LetGo(_run);
    return status;
}

float PkgDownloaderManager::GetProgress() {
    return _pkgDownloader ? _pkgDownloader->GetProgress() : 0;
}

void PkgDownloaderManager::ToggleDownload(bool isContinue) {
    if (_pkgDownloader)
        _pkgDownloader->ToggleDownload(isContinue);
}

void PkgDownloaderManager::SetAllowInternet() {
    if (_pkgDownloader)
        _pkgDownloader->SetAllowInternet();
}

std::string PkgDownloaderManager::GetFailMsg() {
    return _pkgDownloader ? _pkgDownloader->GetFailMsg() : std::string();
}

void PkgDownloaderManager::CancelNotiction() {
    if (_pkgDownloader)
        _pkgDownloader->CancelNotiction();
}

void PkgDownloaderManager::DownloadSpeedLimit(int limitBytes) {
    if (_pkgDownloader)
        _pkgDownloader->DownloadSpeedLimit(limitBytes);
}

bool PkgDownloaderManager::VerifyGenFileMD5() {
    BaseCoroutineHelper::Instance()->StartCoroutine(
        Verify(PathUtils::upRoot() + "/" + _fileTempName, _fileMD5, _pkgFilePath, _run, _held));
    // This is the flag as it stands when StartCoroutine returns; a check that finishes later shows
    // in getCheckMd5Percent().
    return _isMd5Matched;
}

// The unnamed last parameter is used by its lifetime alone: it lives in the coroutine's frame and
// so holds the lock until the check ends.
Routine PkgDownloaderManager::Verify(std::string temporary, std::string md5, std::string target, int run, Held) {
    std::optional<std::string> received;
    co_await UMainHelper::VerifyGenFileMD5(
        temporary, _fileTotalByteSize,
        [this, run](float progress) {
            if (run == _run)
                _checkMd5Percent = progress;
        },
        [&received](std::optional<std::string> hash) { received = std::move(hash); });
    // A digest is the same in capitals, as the game update's own package check takes it.
    if (!received || !EqualsIgnoringCase(*received, md5)) {
        ZLogger::Warning("[PkgDownloaderManager] {0} md5 is not right", temporary);
        // A file that could not be hashed is treated like a wrong one and removed, so the package
        // must be downloaded again.
        FileUtils::DeleteFile(temporary);
        LetGo(run);
        co_return;
    }
    std::error_code error;
    // Moved only after the digest matched, so this step never puts an unchecked file under the
    // final name.
    std::filesystem::rename(temporary, target, error);
    if (error) {
        ZLogger::Warning("[PkgDownloaderManager] {0} cannot be moved: {1}", temporary, error.message());
        LetGo(run);
        co_return;
    }
    if (run != _run)
        co_return;
    // The lock is kept on success, for the apply that follows.
    _isMd5Matched = true;
    _checkMd5Percent = 1;
}

void PkgDownloaderManager::UnzipAndUpdate() {
    BaseCoroutineHelper::Instance()->StartCoroutine(Apply(_filePath, _pkgFilePath, _fileLevel, _run, _held));
}

// A level of -1, from an apply before any download, leaves "dlcVersion" untouched.
Routine PkgDownloaderManager::Apply(std::string path, std::string package, int level, int run, Held held) {
    co_await GameUpdater::UnzipAndUpdate(path, package, [this, run](float, float recorded) {
        // Held at 0.99 even when everything is recorded, so that 1 appears only after the check
        // below and IsCurDone cannot hold too early.
        if (run == _run)
            _unZipPercent = std::min(recorded, 0.99f);
    });
    // The level moves past the package's own, and only when the package was recorded as installed: applying the
    // same package again, or none at all, moves it no further.
    if (level >= 0 && !GameVersionMgr::Instance()->IsNeedToUpdate(path)) {
        if (run == _run)
            _unZipPercent = 1;
        // Level 2 with "dlcVersion" 2 stores 3; applied again, 3 is above 2 and stays. This is
        // done for an older run too, since its package is installed all the same.
        if (GetCurPkgVersion() <= level)
            SetLocalConfigValue("dlcVersion", std::to_string(level + 1));
    }
    // Both shares must go for the lock to be freed: this copy and the manager's. If a newer run
    // holds the same package, LetGo does nothing and the lock stays.
    held.reset();
    LetGo(run);
}

} // namespace Vesk
