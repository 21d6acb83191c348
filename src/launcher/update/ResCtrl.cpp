#include "launcher/update/ResCtrl.h"

#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/UrlList.h"
#include "launcher/update/ExtraResVariantUtil.h"
#include "net/download/SWDownloadFile.h"
#include "platform/assets/Resources.h"
#include "platform/object/ScopeExit.h"
#include "resources/manager/ResCachePool.h"
#include "resources/manager/ResManager.h"
#include "resources/manager/ResManagerConfig.h"
#include "resources/simple/GuardedCall.h"

#include <filesystem>
#include <optional>

namespace Vesk {

namespace {

bool IsPartialDownload(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return extension.size() == 5 && extension.starts_with(".dlt");
}

/// The partial file that a file beside it belongs to, or none: the lock that a running download holds, and the record
/// of the address that a download with neither a digest nor a size keeps. A client killed while it downloaded leaves
/// both as well as the partial file, and a record without its partial file is never read again.
std::optional<std::filesystem::path> PartialDownloadOf(const std::filesystem::path& file) {
    if ((file.extension() != ".lock" && file.extension() != ".src") || !IsPartialDownload(file.stem()))
        return std::nullopt;
    return std::filesystem::path(file).replace_extension();
}

Routine DriveDownload(Ref<SWDownloadFile> download, std::shared_ptr<bool> finished, int64_t expectedSize,
                      ResCtrl::OnProgress onProgress) {
    // A task stopped before the end (all of the host's tasks stopped at once) would drop the download unheard: it ends
    // as abandoned instead, so that its caller hears of it once.
    const ScopeExit abandon([download, finished] {
        if (*finished)
            return;
        try {
            download->Destroy();
        } catch (const std::exception& error) {
            ZLogger::Error("[ResCtrl] DownloadRes result callback error({0})", error.what());
        }
    });
    while (!*finished) {
        const int64_t bytes = download->Update();
        // A script's progress callback that fails must not leave the download unheard.
        if (!*finished)
            if (const auto error =
                    GuardedCall(onProgress, static_cast<float>(bytes) / static_cast<float>(expectedSize)))
                ZLogger::Error("[ResCtrl] DownloadRes progress callback error({0})", *error);
        if (*finished)
            break;
        co_await WaitRealSeconds{ResCtrl::PROGRESS_POLL_SECONDS};
    }
}

} // namespace

void ResCtrl::UnloadUnusedAssets() {
    Resources::UnloadUnusedAssets();
}

void ResCtrl::ClearRes() {
    // Objects are counted, so what the clean-up lets go of is freed on the spot.
    ResManager::Instance()->Clearup();
}

void ResCtrl::SetLoaderCount(int count) {
    ResManager::Instance()->SetLoaderCount(count);
}

void ResCtrl::SetCacheUpdateParam(float checkTime, int checkDelMaxNum, float checkStepTime, int checkStepNum,
                                  float clearTime) {
    ResCachePool::SetUpdateParam(checkTime, checkDelMaxNum, checkStepTime, checkStepNum, clearTime);
}

void ResCtrl::ClearTMPDownloadFile() {
    std::error_code error;
    std::vector<std::filesystem::path> partial;
    for (std::filesystem::recursive_directory_iterator it(PathUtils::resRoot(), error), end; !error && it != end;
         it.increment(error))
        // A running download keeps its partial file and its lock: deleted under it, the download would fail at its
        // end.
        if (const auto owner = PartialDownloadOf(it->path());
            it->is_regular_file(error) && (IsPartialDownload(it->path()) || owner) &&
            !SWDownloadFile::IsTemporaryInUse(owner.value_or(it->path()).string()))
            partial.push_back(it->path());
    for (const auto& file : partial) {
        ZLogger::Info("del {0}", file.string());
        std::filesystem::remove(file, error);
    }
}

void ResCtrl::UpdateUrlPrefix() {
    if (const Ref<UrlList> urls = DriverConfig::urlList)
        ResManagerConfig::SetUrlPrefix(urls->updateUrl + std::string(ResManagerConfig::pathSlash));
}

std::string ResCtrl::GetResUrl(const std::string& resPath) {
    return ExtraResVariantUtil::GetVariantUrl(resPath);
}

bool ResCtrl::LocalResExist(const std::string& resPath) {
    return ExtraResVariantUtil::LocalResExist(resPath);
}

bool ResCtrl::ResNeedUpdate(const std::string& resPath) {
    return GameVersionMgr::Instance()->IsNeedToUpdate(ExtraResVariantUtil::GetVariantResPath(resPath));
}

int64_t ResCtrl::GetResSize(const std::string& resPath) {
    return GameVersionMgr::Instance()->GetServerResByte(ExtraResVariantUtil::GetVariantResPath(resPath));
}

Ref<SWDownloadFile> ResCtrl::DownloadRes(const std::string& resPath, GameUpdater::OnResult onDownloaded) {
    return GameUpdater::UpdateFile(ExtraResVariantUtil::GetVariantResPath(resPath), std::move(onDownloaded));
}

void ResCtrl::DownloadRes(const std::string& resPath, GameUpdater::OnResult onDownloaded, OnProgress onProgress) {
    const std::string variant = ExtraResVariantUtil::GetVariantResPath(resPath);
    int64_t expectedSize = 1;
    if (onProgress) {
        expectedSize = GetResSize(variant);
        if (expectedSize <= 0) {
            if (onDownloaded)
                onDownloaded(-1);
            return;
        }
    }
    const auto finished = std::make_shared<bool>(false);
    const Ref<SWDownloadFile> download = GameUpdater::UpdateFile(variant, [finished, onDownloaded](int result) {
        *finished = true;
        if (onDownloaded)
            onDownloaded(result);
    });
    CoroutineHelper::Instance()->StartCoroutine(DriveDownload(download, finished, expectedSize, std::move(onProgress)));
}

} // namespace Vesk
