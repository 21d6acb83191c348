#include "launcher/packages/WindowPkgDownloader.h"

#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/files/MD5Hash.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "net/download/SWDownloadFile.h"
#include "platform/io/File.h"

#include <algorithm>
#include <filesystem>

namespace Vesk {

bool WindowPkgDownloader::BeginDownload(const std::string& url, const std::string& savefileName,
                                        const std::string& saveSubDir, bool allowInternet, int64_t totalByteSize,
                                        const std::string& fileMD5) {
    _status = PkgDownloaderStatus::DOWNLOADING;
    _failMsg.clear();
    const std::string target = PathUtils::upRoot() + "/" + savefileName;
    _isDownloaded = WindowPkgDownloadHelper::CheckFileDownLoad(target, fileMD5);
    if (_isDownloaded) {
        _status = PkgDownloaderStatus::SUCCESS;
        return true;
    }
    _needDownloadSize = totalByteSize;
    _url = url;
    _target = target;
    StartTransfer();
    return true;
}

PkgDownloaderStatus WindowPkgDownloader::GetStatus() {
    // The transfer ended for want of a network; once there is one again, it goes on from what it has.
    if (_status == PkgDownloaderStatus::PAUSE_NO_INTERNET && DeviceInfo::GetNetWorkType() != "NONE") {
        _status = PkgDownloaderStatus::DOWNLOADING;
        StartTransfer();
    }
    return _status;
}

void WindowPkgDownloader::StartTransfer() {
    std::error_code missing;
    const auto partial = std::filesystem::file_size(_target + SWDownloadFile::TMP_DOWNLOAD_SUFFIX, missing);
    _resumedFrom = missing ? 0 : static_cast<int64_t>(partial);
    _newDownload = New<SWDownloadFile>(_url, "", _target, true, _needDownloadSize);
    // The download keeps its callback until it reports, so the callback holds only the result, not the downloader: a
    // downloader dropped mid-transfer (a run that ends at quit) would otherwise keep itself and its download for good.
    const auto outcome = _outcome = std::make_shared<Outcome>();
    _newDownload->Start([outcome](int result, std::string info) {
        if (result == SWDownloadFile::SWDF_SUCCESS) {
            outcome->status = PkgDownloaderStatus::SUCCESS;
        } else if (result == SWDownloadFile::SWDF_ERROR_SAVEFAILED && DeviceInfo::GetNetWorkType() == "NONE") {
            outcome->status = PkgDownloaderStatus::PAUSE_NO_INTERNET;
        } else {
            outcome->isBrokenOff = result == SWDownloadFile::SWDF_ERROR_SAVEFAILED;
            outcome->failMsg = std::move(info);
            outcome->status = PkgDownloaderStatus::FAIL;
        }
    });
    Poll();
}

int64_t WindowPkgDownloader::Poll() {
    const int64_t bytes = _newDownload->Update();
    if (!_outcome || !_outcome->status)
        return bytes;
    const PkgDownloaderStatus status = *std::exchange(_outcome->status, std::nullopt);
    // A slow link that stalls now and then would otherwise cost the whole package each time, since the update run
    // deletes what a failed download leaves; the partial file is kept, so the next transfer asks only for the rest.
    if (status == PkgDownloaderStatus::FAIL && _outcome->isBrokenOff && bytes > _resumedFrom) {
        ZLogger::Info("[WindowPkgDownloader] transfer broke off at {0} bytes, going on ({1})", bytes, _target);
        StartTransfer();
        return bytes;
    }
    _status = status;
    if (_status == PkgDownloaderStatus::FAIL)
        _failMsg = _outcome->failMsg;
    return bytes;
}

float WindowPkgDownloader::GetProgress() {
    if (_isDownloaded)
        return 1;
    if (!_newDownload)
        return 0;
    const int64_t bytes = Poll();
    if (_needDownloadSize <= 0)
        return 0;
    // A server that sends more than the list says would carry the fraction past the whole until the download fails.
    return std::clamp(static_cast<float>(static_cast<double>(bytes) / static_cast<double>(_needDownloadSize)), 0.0f,
                      1.0f);
}

bool WindowPkgDownloadHelper::CheckFileDownLoad(const std::string& filePath, const std::string& fileMD5) {
    try {
        if (!std::filesystem::is_regular_file(filePath))
            return false;
        bool complete = false;
        {
            File file(filePath, File::Mode::Read);
            complete = std::filesystem::file_size(filePath) > 0 && MD5Hash::Verify(file, fileMD5);
        }
        if (!complete)
            FileUtils::DeleteFile(filePath);
        return complete;
    } catch (const std::exception& error) {
        // An error carries no stack of its own here; the logger adds the caller's.
        ZLogger::Error("[WindowPkgDownloader] CheckFileDownLoad error({0})({1})", error.what(), filePath);
        return false;
    }
}

} // namespace Vesk
