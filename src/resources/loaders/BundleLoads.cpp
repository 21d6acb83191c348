#include "resources/loaders/BundleLoads.h"

#include "core/files/FileUtils.h"
#include "core/files/MD5Hash.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "core/versions/ReleaseInTheWay.h"
#include "platform/io/File.h"
#include "platform/object/Text.h"
#include "platform/tasks/Workers.h"
#include "platform/web/BundleCache.h"
#include "resources/items/AssetBundleExtensions.h"
#include "resources/loaders/ResDownloadHelper.h"
#include "resources/manager/ResManager.h"
#include "resources/manager/ResManagerConfig.h"

namespace Vesk {

namespace {

/// Two downloads of one path would share a temporary file, so the second waits for the first.
std::unordered_set<std::string> pathsBeingInstalled;

template <class T>
Routine UntilReady(const std::future<T>* result) {
    while (!IsReady(*result))
        co_await NextFrame();
}

} // namespace

struct BundleLoad::Job {
    std::string path;
    std::string md5;
    int build = 0;
    int location = 0;
    Ref<Bundle> bundle;

    std::string Url() const {
        return ResDownloadHelper::CreateURDownloadUrl(ResManagerConfig::GetResUrl(path), md5, build);
    }

    Routine Open(Ref<BundleRequest> request) {
        bool hasOpened = false;
        const ScopeExit closeIfStopped([&] {
            if (!hasOpened)
                AssetBundleExtensions::CloseWhenOpened(request);
        });
        co_await request;
        hasOpened = true;
        bundle = request->bundle();
    }
};

Routine BundleLoad::DoLoadInner(std::string resPath, SimLoadFinished onLoaded) {
    while (pathsBeingInstalled.contains(resPath))
        co_await NextFrame();

    const auto job = std::make_shared<Job>();
    job->path = ResManagerConfig::GetFilePath(resPath);
    ResManager::Instance()->resVersion()->GetResVVT(job->path, job->md5, job->build, job->location);

    if (!IsSafeRelativePath(job->path)) {
        // The lists refuse such a path, so this one is unlisted, and whoever asked for it may be a downloaded script.
        ZLogger::Error("{0} is not opened: its path leaves the resource folder", job->path);
        co_await NextFrame();
    } else if (job->location < 2 || job->location > 5) {
        co_await OpenLocal(job, job->location == 1);
        if (!job->bundle && job->location == 1)
            co_await RepairDamaged(job);
    } else if (job->location <= 3) {
        co_await DownloadAndInstall(job);
    } else {
        co_await DownloadToMemory(job);
    }
    onLoaded(job->bundle);
}

Routine BundleLoad::DownloadAndInstall(JobPtr job) {
    const std::string target = ResManagerConfig::GetPDResRealFilePath(job->path);
    const std::string temporary = ResManagerConfig::GetResTmpFilePath(target);
    pathsBeingInstalled.insert(job->path);
    const ScopeExit cleanUp([&] {
        pathsBeingInstalled.erase(job->path);
        FileUtils::DeleteFile(temporary);
    });

    // What an older release left in the way would fail every try, and every later load would download it again.
    ClearOlderReleaseInTheWay(job->path, "[BundleLoad]");
    FileUtils::ClearFolderInTheWay(target);
    FileUtils::ClearFolderInTheWay(temporary);
    const auto download = New<ResDownloadHelper>([&, url = job->Url()] { return WebRequest::GetFile(url, temporary); });
    co_await download->StartDownload();
    if (!download->uwr)
        co_return;
    download->DisposeUWR();

    auto verdict = Workers::Run([temporary, target, md5 = job->md5] {
        return std::pair(FileUtils::GenFileMD5(temporary) == md5, FileUtils::GenFileMD5(target) == md5);
    });
    co_await UntilReady(&verdict);
    const auto [isIntact, isTargetCurrent] = verdict.get();
    if (!isIntact) {
        ZLogger::Error("Download Res not correct {0}", job->path);
        co_return;
    }

    const Ref<ResVersion> versions = ResManager::Instance()->resVersion();
    if (versions->MovePDRes(job->path, temporary, target, isTargetCurrent) != ResVersion::MPDR_FAILED)
        co_await job->Open(Bundle::LoadFromFileAsync(target));
}

Routine BundleLoad::RepairDamaged(JobPtr job) {
    const std::string persistent = ResManagerConfig::GetPDResRealFilePath(job->path);
    if (FileUtils::IsFileExists(persistent)) {
        // Left in place and listed, the copy would fail at every start, and the update would never fetch it again.
        ZLogger::Error("[BundleLoad] {0} is damaged: it is deleted and fetched again", job->path);
        FileUtils::DeleteFile(persistent);
        BundleCache::ClearAllCachedVersions(ToLower(job->path));
        GameVersionMgr::Instance()->DelLocalResVer(job->path);
    } else {
        // Such as one whose fetch after its damage failed: until the next start's update, only a load brings it back.
        ZLogger::Error("[BundleLoad] {0} opens neither from the device nor from the package: it is fetched", job->path);
    }
    co_await DownloadAndInstall(job);
}

Routine BundleLoad::DownloadToMemory(JobPtr job) {
    const auto download = New<ResDownloadHelper>([url = job->Url()] { return WebRequest::Get(url); });
    co_await download->StartDownload();
    if (!download->uwr)
        co_return;

    auto verified = Workers::Run([bytes = download->uwr->data(), md5 = job->md5]() mutable {
        return MD5Hash::Verify(ByteView(bytes), md5) ? std::optional(std::move(bytes)) : std::nullopt;
    });
    download->DisposeUWR();
    co_await UntilReady(&verified);
    if (std::optional<Bytes> bytes = verified.get())
        co_await job->Open(Bundle::LoadFromMemoryAsync(std::move(*bytes)));
}

Routine ABResLoad::OpenLocal(JobPtr job, bool isListed) {
    if (!isListed)
        ZLogger::Error("[ABResLoad] {0} not in res version, try load {1} res, mainly can't load!", job->path,
                       job->path);
    co_await job->Open(Bundle::LoadFromFileAsync(ResManagerConfig::GetAutoResRealFilePath(job->path)));
}

Routine ABResCacheLoad::OpenLocal(JobPtr job, bool isListed) {
    const std::string address = ResManagerConfig::GetResURI(job->path);
    if (!isListed)
        ZLogger::Error("[ABResCacheLoad] {0} not in res version, try load {1} res, mainly can't load!", job->path,
                       address);

    const Ref<WebRequest> request = WebRequest::GetBundle(address, job->build);
    co_await request->Send();
    if (request->hasFailed())
        ZLogger::Error("[ABResCacheLoad] www load {0} error: {1}", address, request->error());
    job->bundle = request->bundle();
    request->Dispose();
}

} // namespace Vesk
