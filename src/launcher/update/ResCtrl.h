#pragma once

#include "launcher/update/GameUpdater.h"

namespace Vesk {

class SWDownloadFile;

/// What scripts control of resources beside the resource manager's own loading: releasing what is unused, the
/// loaders and the cache sweep, left-over partial downloads, the download address, and single resources fetched on
/// demand. Every single-resource operation works on the variant that `ExtraResVariantUtil` picks.
class SCRIPT_CLASS("Vesk") ResCtrl {
public:
    using OnProgress = Delegate<void(float progress)>;

    /// The managed download polls its transfer this often, in seconds of real time.
    static constexpr float PROGRESS_POLL_SECONDS = 0.3f;

    static void UnloadUnusedAssets();
    /// Drops what the resource manager caches.
    static void ClearRes();
    static void SetLoaderCount(int count);
    static void SetCacheUpdateParam(float checkTime, int checkDelMaxNum, float checkStepTime, int checkStepNum,
                                    float clearTime);
    /// Deletes every partial download ("*.dlt" and one more character) under the persistent "res" folder.
    static void ClearTMPDownloadFile();
    /// Points the resource manager's downloads at the content server in use.
    PATCHABLE static void UpdateUrlPrefix();

    static std::string GetResUrl(const std::string& resPath);
    static bool LocalResExist(const std::string& resPath);
    /// The server lists the resource, and the installed list lacks it or holds another MD5.
    static bool ResNeedUpdate(const std::string& resPath);
    /// The server's size, or -1 when it does not list the resource.
    static int64_t GetResSize(const std::string& resPath);
    /// A resumable download that the caller drives by calling its `Update` each frame. An unlisted resource is
    /// requested without MD5.
    PATCHABLE static Ref<SWDownloadFile> DownloadRes(const std::string& resPath, GameUpdater::OnResult onDownloaded);
    /// The same, driven here. With a progress callback, an unlisted or empty resource fails at once with -1.
    PATCHABLE static void DownloadRes(const std::string& resPath, GameUpdater::OnResult onDownloaded,
                                      OnProgress onProgress);
};

} // namespace Vesk
