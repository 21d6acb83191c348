/*
 * Brings one file from the update server into the persistent folder. UpdateFile looks up the
 * expected version, downloads, compares the digest, writes the file and then marks it in
 * DriverVersionMgr, whose server list must be loaded beforehand. A failure at any of the first
 * stages is reported with its own code and logged, and leaves the local list unchanged.
 */
#include "launcher/driver/DriverUpdater.h"

#include "core/files/MD5Hash.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "launcher/driver/ReportTo.h"
#include "launcher/driver/WriteInPlace.h"
#include "net/download/SWDownloadFile.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "resources/simple/SimpleDownloader.h"

namespace Vesk {
namespace {

void Report(int code, const std::string& message) {
    ReportTo(DriverUpdater::simLogRespond, code, message);
}

// Outcome of one download, shared by the routine and the download callback so that it lives as
// long as either needs it.
struct Attempt {
    bool isDone = false;
    bool ok = false;
    Bytes bytes;
    std::string url;
    std::string error;
    std::string headers;
};

} // namespace

std::string DriverUpdater::GetResBaseUrl(const std::string& path) {
    // Without a URL list the result is just "/" followed by the path.
    return (DriverConfig::urlList ? DriverConfig::urlList->updateUrl : std::string()) + "/" + path;
}

bool DriverUpdater::IsServerVersion(const std::string& path, ByteView bytes) {
    // A list may spell its digests in capitals: compared exactly, such a download could never pass, and its retry
    // would come back for ever.
    const Ref<DriverVersionEntry> server = DriverVersionMgr::Instance()->GetServerVersionEntry(path);
    return server && MD5Hash::VerifyDigest(DriverVersionEntry::GenVersion(bytes), server->version());
}

Routine DriverUpdater::UpdateFile(std::string path, OnDownloaded onDownloaded, Action onDownloadFailed,
                                  OnDownloadProgress onDownloadProgress) {
    const std::string url = GetResBaseUrl(path);
    const Ref<DriverVersionMgr> versions = DriverVersionMgr::Instance();
    const Ref<DriverVersionEntry> server = versions->GetServerVersionEntry(path);
    // A path that the server list lacks goes out with no digest and revision 0. Its download still
    // runs, but IsServerVersion then refuses the bytes and the call ends in the failure callback.
    const std::optional<std::string> md5 = server ? std::optional(server->version()) : std::nullopt;

    const auto attempt = std::make_shared<Attempt>();
    const Routine download = SimpleDownloader::DownloadURVFile(
        url, md5, server ? server->svnVersion() : 0,
        [attempt](bool ok, Ref<WebRequest> request) {
            // The fields are copied out here so that the routine needs no request later. Without a
            // request the texts stay empty, and the bytes are filled only on success.
            attempt->isDone = true;
            attempt->ok = ok;
            if (request) {
                attempt->url = request->url();
                attempt->error = request->error();
                attempt->headers = LogRespondData::GetRespHeaderInfo(request);
                if (ok)
                    attempt->bytes = request->data();
            }
        },
        onDownloadProgress);
    // An empty routine is not awaited. In both cases the flag set by the callback decides when the
    // outcome may be read.
    if (download)
        co_await download;
    while (!attempt->isDone)
        co_await NextFrame();

    bool finished = false;
    if (!attempt->ok) {
        Report(LogRespondData::RES_DOWNLOAD_FAILED,
               Format("url={0} error={1} 目标资源ip信息:{2}", attempt->url, attempt->error, attempt->headers));
        ZLogger::Error("[DriverUpdater] [{0}]: Download Failed ({1})", 1, attempt->url);
    } else {
        // Used only in the mismatch messages; the decision itself comes from IsServerVersion,
        // which hashes the bytes again.
        const std::string received = DriverVersionEntry::GenVersion(attempt->bytes);
        // The check comes before the write, so bytes with a wrong digest never replace the
        // installed file.
        if (IsServerVersion(path, attempt->bytes)) {
            const std::string local = PathUtils::GetPDResRealFilePath(path);
            if (WriteInPlace(local, attempt->bytes)) {
                // Marking makes the file count as current. Done before the write, a stop in
                // between would leave the list naming a version that is not on disk; in this order
                // the file is merely fetched again.
                versions->MarkUpdated(path);
                finished = true;
            } else {
                Report(LogRespondData::RES_WRITE_FAILED,
                       Format("url={0} localFilePath={1} 目标资源ip信息:{2} ", attempt->url, local, attempt->headers));
                ZLogger::Error("DriverUpdater [{0}]: CreateBinFile Failed ({1}", 1, attempt->url);
            }
        } else {
            Report(LogRespondData::RES_MD5CHECK_FAILED,
                   Format("url={0} localVersion={1} serverVersion={2} 目标资源ip信息:{3}", attempt->url, received,
                          md5.value_or(""), attempt->headers));
            ZLogger::Error("DriverUpdater [{0}]: Download File MD5 Not Pass ({1}({2}/{3}))", 1, attempt->url, received,
                           md5.value_or(""));
        }
    }
    // The callbacks run last, after the file and the list have been dealt with, and either of them
    // may be empty.
    if (finished) {
        if (onDownloaded)
            onDownloaded(attempt->bytes);
    } else if (onDownloadFailed) {
        onDownloadFailed();
    }
}

} // namespace Vesk
