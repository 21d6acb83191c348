#pragma once

#include "launcher/packages/IPkgDownloader.h"

#include <optional>
#include <vector>

namespace Vesk {

/// A package download through the Android side's download service, which reports its state back with the message
/// "NCallSetDownloadBBPkgState". Only the newest download is tracked. Main thread only.
class SCRIPT_CLASS("Vesk") AndroidPkgDownloader final : public IPkgDownloader {
public:
    /// The Android side's report: status -1 not reported yet, 0 failed, 1 downloading, 2 paused, 3 finished,
    /// 4 cancelled.
    struct SCRIPT_CLASS() PkgDownloadInfo {
        std::string id;
        int status = -1;
        int64_t curSize = 0;
        int64_t totalSize = 0;
        std::string failMsg;
        bool allowInternet = false;
    };

    PATCHABLE bool BeginDownload(const std::string& url, const std::string& savefileName, const std::string& saveSubDir,
                                 bool allowInternet, int64_t totalByteSize, const std::string& fileMD5) override;
    PATCHABLE PkgDownloaderStatus GetStatus() override;
    float GetProgress() override;
    void ToggleDownload(bool isContinue) override;
    void SetAllowInternet() override;
    std::string GetFailMsg() override;
    void CancelNotiction() override;
    void DownloadSpeedLimit(int limitBytes) override;

    /// Takes a state report. False, with a warning, for one without an id, before any download, or for another id.
    static bool SetPkgDownloadInfo(const std::string& json);
    /// A JSON array of texts, each escaped.
    static std::string ListToJson(const std::vector<std::string>& texts);
    NO_SCRIPT static std::optional<PkgDownloadInfo>& pkgDownloadInfo();

    PROPERTY const std::string& downloadId() const { return _downloadId; }

private:
    bool SetDownloadListener();
    std::string CreateNewDownloadId();
    bool InitDownloadInfo(bool allowInternet);

    static inline bool _hasSetListener = false;
    static inline int _id = 0;

    std::string _downloadId;
};

/// How the Android side's download service is asked to present a package download.
class SCRIPT_CLASS("Vesk") AndroidPkgDownloadHelper {
public:
    /// A notification is shown, and also while the game is in front.
    static bool GetIsNeedNotifaction() { return true; }
    static bool GetIsNeedNotiWhenFrontground() { return true; }
    /// No large icon: the service's own.
    static std::string GetDownloadNotiLargeIconPath() { return "unwanted"; }
    /// The service words the failure itself.
    static std::string GetDownloadFailNotiDesc() { return "auto"; }
};

} // namespace Vesk
