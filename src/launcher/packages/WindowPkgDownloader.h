#pragma once

#include "launcher/packages/IPkgDownloader.h"

#include <memory>
#include <optional>

namespace Vesk {

class SWDownloadFile;

/// A package download over the resumable threaded downloader, for a device without the Android side's download
/// service. Polling `GetProgress` drives the transfer and delivers its result. Main thread only.
class SCRIPT_CLASS("Vesk") WindowPkgDownloader final : public IPkgDownloader {
public:
    /// A complete file of the right MD5 at the target is taken as it is; one with another MD5 is deleted and fetched
    /// again. Always true.
    PATCHABLE bool BeginDownload(const std::string& url, const std::string& savefileName, const std::string& saveSubDir,
                                 bool allowInternet, int64_t totalByteSize, const std::string& fileMD5) override;
    /// A transfer that stopped without a network starts again from its partial file once there is one.
    PkgDownloaderStatus GetStatus() override;
    /// A transfer that broke off or stood still for too long after it had brought bytes goes on from them at once;
    /// one that brought none fails.
    float GetProgress() override;
    void ToggleDownload(bool) override {}
    void SetAllowInternet() override {}
    std::string GetFailMsg() override { return _failMsg; }
    void CancelNotiction() override {}
    void DownloadSpeedLimit(int) override {}

private:
    /// What the transfer's callback delivers; shared with the callback, which the transfer keeps.
    struct Outcome {
        std::optional<PkgDownloaderStatus> status;
        std::string failMsg;
        /// The failure was one of receiving, with a network there.
        bool isBrokenOff = false;
    };

    void StartTransfer();
    /// Drives the transfer and takes its result; gives its bytes so far.
    int64_t Poll();

    std::string _url;
    std::string _target;
    PkgDownloaderStatus _status = PkgDownloaderStatus::DOWNLOADING;
    Ref<SWDownloadFile> _newDownload;
    std::shared_ptr<Outcome> _outcome;
    int64_t _needDownloadSize = 0;
    /// What the partial file held when the transfer started.
    int64_t _resumedFrom = 0;
    bool _isDownloaded = false;
    std::string _failMsg;
};

class SCRIPT_CLASS("Vesk") WindowPkgDownloadHelper {
public:
    /// Whether the file is there, not empty and of that MD5. A file that fails is deleted.
    static bool CheckFileDownLoad(const std::string& filePath, const std::string& fileMD5);
};

} // namespace Vesk
