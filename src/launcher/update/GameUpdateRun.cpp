#include "launcher/update/GameUpdateRun.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/GameVersionMgrHelper.h"
#include "launcher/update/UMainUpdateHelper.h"
#include "net/download/SWDownloadFile.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/tasks/Workers.h"
#include "ui_presentation/loading/GameLoadingView.h"

#include <filesystem>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

/// What a package is called while the Android side downloads it.
const std::string PackageTmpSuffix = ".dlt6";

/// A package already in place is taken by its size, within this many bytes.
constexpr int64_t PackageSizeTolerance = 5;

/// Packages above this are never attempted.
constexpr int64_t LargestPackage = int64_t(1) << 31;

/// The loading view's bar and its text, with the share of the whole run done.
void ShowProgress(float progress, std::string_view key) {
    const float shown = std::clamp(progress, 0.0f, 1.0f);
    GameLoadingView::Instance()->SetProgress(
        shown, Format("{0}    {1}%", TPHelper::I18NGetContent(key), static_cast<int>(shown * 100)));
}

bool IsUpdatePackage(const std::string& path) {
    return path.starts_with("up_bb_") || path.starts_with("up_c_");
}

/// Deletes what the folder holds of packages that this run does not list. Partial downloads stay for resuming.
void CleanPackageFolder(const GameVersionMgr::Packages& packages) {
    const std::string folder = PathUtils::upRoot();
    if (!fs::is_directory(folder))
        return;
    std::string filter;
    for (const Ref<GameUpdatePkgVerEntry>& package : packages) {
        const std::string name = fs::path(package->filePath).filename().string();
        filter += name + " " + name + PackageTmpSuffix + " ";
    }
    for (const std::string& file : FileUtils::ListFiles(folder)) {
        const std::string name = fs::path(file).filename().string();
        if (filter.find(name.substr(0, name.find('.'))) == std::string::npos) {
            ZLogger::Warning("更新文件夹中的文件({0})不需要，删除, 过滤的文件有：({1})", file, filter);
            FileUtils::DeleteFile(file);
        }
    }
}

} // namespace

bool GameUpdateRun::SwitchCdn() {
    if (!DriverConfig::urlList)
        return true;
    const int result = DriverConfig::urlList->SwitchCdnState();
    if (result == DriverConfig::UL_SCS_NOSWITCH)
        return true;
    ApmSystem::ResetCDNIP();
    if (result == DriverConfig::UL_SCS_TOBAKCDN) {
        ApmSystem::Send(LogRespondData::CDN_SWITCH_TO_BACKUP, DriverConfig::urlList->baseUrl);
        return false;
    }
    return true;
}

Routine GameUpdateRun::UpdateGameReses(bool isAppGRV) {
    _progress = 0;
    GameVersionMgr::Instance()->ClearServerResVers();
    co_await UpdatePackages();
    co_await UpdateSingleFiles();
    GameVersionMgr::Instance()->UpdateMajorVersion();
    DriverVersionMgr::Instance()->UpdateLocalGVVersion();
    _progress = 1;
    ShowProgress(1, "UpdateTips");
}

Routine GameUpdateRun::UpdatePackages() {
    const Ref versions = GameVersionMgr::Instance();
    GameVersionMgr::Packages packages;
    int64_t listBytes = 0, totalBytes = 0;
    versions->CollectUpdatePkgs(packages, listBytes, totalBytes);
    CleanPackageFolder(packages);

    int64_t packagesDone = 0;
    const auto share = [&](int64_t bytes) {
        return listBytes > 0 ? static_cast<float>(static_cast<double>(packagesDone + bytes) / listBytes) * 0.5f : 0.0f;
    };
    for (const Ref<GameUpdatePkgVerEntry>& package : packages) {
        if (!IsUpdatePackage(package->filePath))
            continue;
        if (package->byteSize > LargestPackage) {
            ZLogger::Warning("[UMain] begin download pkg failed, cause by package bigger then 2G");
            continue;
        }
        const std::string local = PathUtils::upRoot() + "/" + fs::path(package->filePath).filename().string();
        bool inPlace = fs::is_regular_file(local) &&
                       std::abs(static_cast<int64_t>(fs::file_size(local)) - package->byteSize) <= PackageSizeTolerance;
        for (int attempt = 0; !inPlace && attempt < PackageTries; ++attempt) {
            const std::string url =
                Replace((DriverConfig::urlList ? DriverConfig::urlList->updatePackageUrl : std::string()) + "/" +
                            package->filePath,
                        "{0}", "0");
            if (AndroidActivity::currentActivity) {
                const auto ok = std::make_shared<std::optional<bool>>();
                co_await DownloadThroughAndroid(url, local, package->version, package->byteSize, ok, share(0),
                                                share(package->byteSize) - share(0));
                inPlace = ok->value_or(false);
                continue;
            }
            const auto result = std::make_shared<std::optional<int>>();
            const Ref download = New<SWDownloadFile>(url, package->version, local, true, package->byteSize);
            download->Start([result](int code, std::string) { *result = code; });
            while (!*result) {
                _progress = share(download->Update());
                ShowProgress(_progress, "DownloadPkgNotice");
                co_await NextFrame();
            }
            inPlace = **result == SWDownloadFile::SWDF_SUCCESS;
            if (!inPlace)
                ApmSystem::SendAP(LogRespondData::PKG_DOWNLOAD_FAILED,
                                  Format("url={0} result={1} try={2}", url, **result, attempt + 1));
        }
        if (inPlace)
            co_await GameUpdater::UnzipAndUpdate(package->filePath, local, [&](float extracted, float) {
                _progress = share(static_cast<int64_t>(static_cast<double>(package->byteSize) * extracted));
                ShowProgress(_progress, "UnzipPkgNotice");
            });
        packagesDone += package->byteSize;
        if (!inPlace)
            ZLogger::Warning("[GameUpdateRun] package {0} left to single files", package->filePath);
    }
}

Routine GameUpdateRun::DownloadThroughAndroid(std::string url, std::string local, std::string md5, int64_t size,
                                              std::shared_ptr<std::optional<bool>> ok, float progressFrom,
                                              float progressShare) {
    const std::string name = fs::path(local).filename().string();
    const std::string temporary = local + PackageTmpSuffix;
    const Ref downloader = New<AndroidPkgDownloader>();
    if (!downloader->BeginDownload(url, name + PackageTmpSuffix, std::string(PathUtils::PDUPROOT_NAME), true, size,
                                   md5)) {
        *ok = false;
        co_return;
    }
    float nextPoll = 0;
    while (!*ok) {
        if (Time::unscaledTime() < nextPoll) {
            co_await NextFrame();
            continue;
        }
        nextPoll = Time::unscaledTime() + 0.5f;
        switch (downloader->GetStatus()) {
        case PkgDownloaderStatus::FAIL:
        case PkgDownloaderStatus::CANCEL: {
            const std::string failure = downloader->GetFailMsg();
            if (const LogRespondData::SimLogRespond sink = GameUpdater::simLogRespond)
                sink(LogRespondData::PKG_DOWNLOAD_FAILED, Format("下载更新包失败，失败原因({0})", failure));
            FileUtils::DeleteFile(temporary);
            downloader->CancelNotiction();
            *ok = false;
            break;
        }
        case PkgDownloaderStatus::SUCCESS: {
            // The hash of a large package takes a while, so it is made off the main thread.
            auto hash = Workers::Run([temporary] { return FileUtils::GenFileMD5(temporary).value_or(""); });
            while (!IsReady(hash))
                co_await NextFrame();
            const std::string received = hash.get();
            std::error_code error;
            if (received == md5)
                fs::rename(temporary, local, error);
            if (received != md5 || error) {
                ZLogger::Warning("[UMain] download pkg fail, because file({0}) md5 is not right, download to path({1})",
                                 url, temporary);
                if (const LogRespondData::SimLogRespond sink = GameUpdater::simLogRespond)
                    sink(LogRespondData::PKG_DOWNLOAD_FAILED,
                         Format("文件({0})下载成功，但是MD5错误，文件的保存路径为({1})", url, temporary));
                FileUtils::DeleteFile(temporary);
            }
            downloader->CancelNotiction();
            *ok = received == md5 && !error;
            break;
        }
        default:
            _progress = progressFrom + progressShare * downloader->GetProgress();
            ShowProgress(_progress, "DownloadPkgNotice");
            break;
        }
        co_await NextFrame();
    }
}

Routine GameUpdateRun::UpdateSingleFiles() {
    const Ref versions = GameVersionMgr::Instance();
    GameVersionMgr::Resources files;
    int64_t totalBytes = 0;
    GameVersionMgrHelper::CollectNeedToUpdateGameReses(files, totalBytes);
    if (files.empty())
        co_return;

    std::vector<Ref<UMainUpdateHelper>> slots;
    int next = 0;
    int64_t doneBytes = 0;
    const auto handOut = [&](const Ref<UMainUpdateHelper>& slot) {
        slot->StartLoad(files[next]->filePath, next);
        ++next;
    };
    for (int i = 0; i < UMainUpdateHelper::umainUpdateThreadNum && next < static_cast<int>(files.size()); ++i) {
        slots.push_back(New<UMainUpdateHelper>());
        handOut(slots.back());
    }
    std::vector<float> retryAt(slots.size(), -1);
    // The failure dialog holds every slot until it is confirmed; failures within a second after that restart silently.
    struct Dialog {
        bool isOpen = false;
        float quietUntil = 0;
        std::vector<size_t> restarts;
    };
    const auto dialog = std::make_shared<Dialog>();
    while (!slots.empty()) {
        for (const size_t i : std::exchange(dialog->restarts, {}))
            slots[i]->StartLoad(files[slots[i]->index()]->filePath, slots[i]->index());
        int64_t running = 0;
        for (size_t i = 0; i < slots.size() && !dialog->isOpen; ++i) {
            const Ref<UMainUpdateHelper>& slot = slots[i];
            if (retryAt[i] >= 0) {
                if (Time::time() >= retryAt[i]) {
                    retryAt[i] = -1;
                    slot->StartLoad(files[slot->index()]->filePath, slot->index());
                }
                continue;
            }
            running += slot->Update();
            if (!slot->done())
                continue;
            if (slot->result() == SWDownloadFile::SWDF_SUCCESS) {
                doneBytes += files[slot->index()]->byteSize;
                if (next < static_cast<int>(files.size())) {
                    handOut(slot);
                } else {
                    slots.erase(slots.begin() + static_cast<ptrdiff_t>(i));
                    retryAt.erase(retryAt.begin() + static_cast<ptrdiff_t>(i));
                    --i;
                }
            } else if (slot->result() == SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED && !SwitchCdn()) {
                slot->StartLoad(files[slot->index()]->filePath, slot->index());
            } else if (showConfirm && Time::unscaledTime() >= dialog->quietUntil) {
                // Single files are retried without limit: the game cannot start without them.
                dialog->isOpen = true;
                showConfirm(
                    TPHelper::I18NGetContent("Prompt"),
                    Format("{0}(531)", TPHelper::I18NGetContent("UpdateFailedInfo2")),
                    TPHelper::I18NGetContent("Retry"),
                    [dialog, i] {
                        dialog->isOpen = false;
                        dialog->quietUntil = Time::unscaledTime() + UMainUpdateHelper::dontConfirmTime;
                        dialog->restarts.push_back(i);
                    },
                    5);
            } else if (showConfirm) {
                slot->StartLoad(files[slot->index()]->filePath, slot->index());
            } else {
                retryAt[i] = Time::time() + retryDelay;
            }
        }
        _progress =
            0.5f + (totalBytes > 0 ? static_cast<float>(static_cast<double>(doneBytes + running) / totalBytes) : 0) / 2;
        ShowProgress(_progress, "DownloadSingleFiles");
        co_await NextFrame();
    }
}

} // namespace Vesk
