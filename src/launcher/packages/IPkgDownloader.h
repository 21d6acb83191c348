#pragma once

#include "platform/object/Object.h"

namespace Vesk {

/// What a package download is doing.
enum class SCRIPT_CLASS("Vesk") PkgDownloaderStatus {
    NOT_BEGIN = 0,
    FAIL = 1,
    DOWNLOADING = 2,
    CANCEL = 3,
    PAUSE = 4,
    SUCCESS = 5,
    PAUSE_NO_WIFI = 6,
    PAUSE_NO_INTERNET = 7,
};

/// One update package's transfer, which the update run polls.
class SCRIPT_CLASS("Vesk") IPkgDownloader : public Object {
public:
    /// Into the persistent sub-folder `saveSubDir` under `savefileName`; `allowInternet` permits mobile data. False
    /// when it could not be started.
    virtual bool BeginDownload(const std::string& url, const std::string& savefileName, const std::string& saveSubDir,
                               bool allowInternet, int64_t totalByteSize, const std::string& fileMD5) = 0;
    virtual PkgDownloaderStatus GetStatus() = 0;
    /// From 0 to 1.
    virtual float GetProgress() = 0;
    /// Resumes (true) or pauses (false).
    virtual void ToggleDownload(bool isContinue) = 0;
    virtual void SetAllowInternet() = 0;
    virtual std::string GetFailMsg() = 0;
    virtual void CancelNotiction() = 0;
    /// In bytes a second.
    virtual void DownloadSpeedLimit(int limitBytes) = 0;
};

/// The tolerance with which a package already in place counts as complete.
class SCRIPT_CLASS("Vesk") PkgDownloaderHelper {
public:
    /// Bytes, exclusive.
    static float GetPKgMaxDiffSize() { return 5; }
};

} // namespace Vesk
