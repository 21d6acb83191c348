#include "launcher/update/GameUpdater.h"

#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/MD5Hash.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "core/versions/ReleaseInTheWay.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/ReportTo.h"
#include "launcher/driver/WriteInPlace.h"
#include "launcher/update/ZipHelper.h"
#include "net/download/SWDownloadFile.h"
#include "platform/io/File.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"
#include "platform/tasks/FrameHook.h"
#include "resources/simple/GuardedCall.h"
#include "resources/simple/SimpleDownloader.h"

#include <filesystem>

namespace Vesk {

UnzipState GameUpdater::_unzipState;

namespace {

namespace fs = std::filesystem;

const FrameHook stopAtQuit(FramePhase::Quit, GameUpdater::StopWorker);

/// The installed list is appended at most this often over a package's payload.
constexpr float RecordStep = 1.0f / 600;

/// Moves a written resource over the installed one; a temporary file that cannot be moved is deleted.
bool MoveIntoPlace(const std::string& temporary, const std::string& final, const std::string& package) {
    FileUtils::ClearFolderInTheWay(final);
    std::error_code error;
    fs::rename(temporary, final, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        ZLogger::Warning("[UnzipAndUpdate]: {0} move {1} error({2})", package, final, error.message());
        return false;
    }
    return true;
}

/// Writes a resource under its temporary name and moves it over the installed one. No file is synced, since the
/// installed list only ever names what was moved into place, and a kill before that leaves the old file.
bool Install(const std::string& final, const std::string& temporary, ByteView bytes, const std::string& package) {
    FileUtils::ClearFolderInTheWay(temporary);
    try {
        fs::create_directories(fs::path(temporary).parent_path());
        File(temporary, File::Mode::Overwrite).Write(bytes);
    } catch (const std::exception& error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        ZLogger::Warning("[UnzipAndUpdate]: {0} Extract {1} or CreateNew error({2})", package, temporary, error.what());
        return false;
    }
    return MoveIntoPlace(temporary, final, package);
}

} // namespace

std::string GameUpdater::GetResBaseUrl(const std::string& filePath) {
    return (DriverConfig::urlList ? DriverConfig::urlList->updateUrl : std::string()) + "/" + filePath;
}

bool GameUpdater::GetResDownloadInfo(const std::string& filePath, std::string& url, std::string& md5, int& svnVersion) {
    md5.clear();
    svnVersion = 0;
    const bool known = GameVersionMgr::Instance()->GetServerResVV(filePath, md5, svnVersion);
    url = SimpleDownloader::UVRFileUrl(GetResBaseUrl(filePath), md5, svnVersion);
    return known;
}

void GameUpdater::Report(int code, const std::string& message) {
    ReportTo(simLogRespond, code, message);
}

void GameUpdater::DropPartOfAnotherRelease(const std::string& filePath) {
    const std::string temporary = PathUtils::GetPDResRealFilePath(filePath) + SWDownloadFile::TMP_DOWNLOAD_SUFFIX;
    std::error_code error;
    const int listed = GameVersionMgr::Instance()->GetServerResByte(filePath);
    if (listed < 0 || !std::filesystem::is_regular_file(temporary, error))
        return;
    const uintmax_t length = std::filesystem::file_size(temporary, error);
    if (!error && length > static_cast<uintmax_t>(listed) && !SWDownloadFile::IsTemporaryInUse(temporary))
        FileUtils::DeleteFile(temporary);
}

Ref<SWDownloadFile> GameUpdater::UpdateFile(const std::string& filePath, OnResult onDownload) {
    std::string url, md5;
    int svn = 0;
    GetResDownloadInfo(filePath, url, md5, svn);
    const std::string local = PathUtils::GetPDResRealFilePath(filePath);
    // The download moves its file into place only once it is whole, and would find the way barred on every try.
    ClearOlderReleaseInTheWay(filePath, "[GameUpdater]");
    FileUtils::ClearFolderInTheWay(local);
    FileUtils::ClearFolderInTheWay(local + std::string(SWDownloadFile::TMP_DOWNLOAD_SUFFIX));
    DropPartOfAnotherRelease(filePath);
    Ref download = New<SWDownloadFile>(url, md5, local, supportBreakPointResume, 0);
    download->Start([filePath, url, md5, local, onDownload](int result, std::string info) {
        switch (result) {
        case SWDownloadFile::SWDF_SUCCESS:
            GameVersionMgr::Instance()->MarkAppendUpdated(filePath);
            break;
        case SWDownloadFile::SWDF_ERROR_SAVEFAILED:
            Report(LogRespondData::RES_WRITE_FAILED,
                   Format("url={0} localFilePath={1} 目标资源ip信息:{2}", url, local, info));
            ZLogger::Error("[GameUpdater] [{0}]: CreateBinFile Failed ({1}", filePath, url);
            break;
        case SWDownloadFile::SWDF_ERROR_MD5FAILED:
            Report(LogRespondData::RES_MD5CHECK_FAILED,
                   Format("url={0} serverVersion={1} 目标资源ip信息:{2}", url, md5, info));
            ZLogger::Error("[GameUpdater] [{0}]: Download File MD5 Not Pass ({1}({2}))", filePath, url, md5);
            break;
        case SWDownloadFile::SWDF_ERROR_DOWNLOADFAILED:
            Report(LogRespondData::RES_DOWNLOAD_FAILED, Format("url={0} 目标资源ip信息:{1}", url, info));
            ZLogger::Error("GameUpdater [{0}]: Download Failed", filePath);
            break;
        default:
            break;
        }
        if (onDownload)
            onDownload(result);
    });
    return download;
}

Routine GameUpdater::UpdateFile(std::string filePath, OnDownloaded onDownloaded, OnResult onDownloadFailed,
                                OnProgress onDownloadProgress) {
    std::string md5;
    int svn = 0;
    GameVersionMgr::Instance()->GetServerResVV(filePath, md5, svn);
    struct Outcome {
        bool isDone = false;
        int failure = -1;
    };
    const auto outcome = std::make_shared<Outcome>();
    const Routine download = SimpleDownloader::DownloadURVFile(
        GetResBaseUrl(filePath), md5, svn,
        [filePath, md5, outcome, onDownloaded](bool ok, Ref<WebRequest> request) {
            outcome->isDone = true;
            const std::string url = request ? request->url() : std::string();
            const std::string headers = LogRespondData::GetRespHeaderInfo(request);
            if (!ok) {
                Report(LogRespondData::RES_DOWNLOAD_FAILED,
                       Format("url={0} error={1} 目标资源ip信息:{2}", url, request ? request->error() : "", headers));
                ZLogger::Error("[GameUpdater] [{0}]: Download Failed ({1})", 1, url);
                outcome->failure = -1;
                return;
            }
            const Bytes& bytes = request->data();
            const std::string received = MD5Hash::Get(bytes);
            // A digest is the same in capitals, as the resumable download's check takes it.
            const std::optional<std::string> listed = GameVersionMgr::Instance()->GetServerVersion(filePath);
            if (!listed || !EqualsIgnoringCase(received, *listed)) {
                Report(LogRespondData::RES_MD5CHECK_FAILED,
                       Format("url={0} localVersion={1} serverVersion={2} 目标资源ip信息:{3}", url, received, md5,
                              headers));
                ZLogger::Error("[GameUpdater] [{0}]: Download File MD5 Not Pass ({1}({2}/{3}))", 1, url, received, md5);
                outcome->failure = -2;
                return;
            }
            const std::string local = PathUtils::GetPDResRealFilePath(filePath);
            ClearOlderReleaseInTheWay(filePath, "[GameUpdater]");
            if (!Install(local, local + std::string(EXTRACTFILE_TMPEXT), bytes, filePath)) {
                Report(LogRespondData::RES_WRITE_FAILED,
                       Format("url={0} localFilePath={1} 目标资源ip信息:{2}", url, local, headers));
                ZLogger::Error("[GameUpdater] [{0}]: CreateBinFile Failed ({1}", 1, url);
                outcome->failure = -3;
                return;
            }
            GameVersionMgr::Instance()->MarkAppendUpdated(filePath);
            outcome->failure = 0;
            if (onDownloaded)
                onDownloaded(bytes);
        },
        onDownloadProgress);
    if (download)
        co_await download;
    while (!outcome->isDone)
        co_await NextFrame();
    if (outcome->failure != 0 && onDownloadFailed)
        onDownloadFailed(outcome->failure);
    // The task's last step yields once more, as its callers expect of it.
    co_await NextFrame();
}

Routine GameUpdater::UnzipAndUpdate(std::string filePath, std::string pkgFilePath, OnUnzipProgress progress) {
    // One state is shared, so a second package waits for the first.
    while (_isApplying)
        co_await NextFrame();
    _isApplying = true;
    // A task stopped before its worker ended frees the state all the same, and stops its worker first: left running,
    // the worker would go on writing the installed list and the resources under whatever the main thread does next.
    const ScopeExit release([] {
        StopWorker();
        _isApplying = false;
    });
    StopWorker();
    _unzipState.Clear();
    _worker = std::jthread([filePath, pkgFilePath](std::stop_token stop) {
        try {
            DoUnzipAndUpdate(filePath, pkgFilePath, stop);
        } catch (const std::exception& error) {
            ZLogger::Warning("[DoUnzipAndUpdate]: {0} error({1})", pkgFilePath, error.what());
        }
        _unzipState.isEnd = true;
    });
    while (!_unzipState.isEnd) {
        // A caller's callback that fails must not leave the worker unwaited and the state taken.
        if (const auto error = GuardedCall(progress, _unzipState.extractAllCurProg, _unzipState.verUpdateCurProg))
            ZLogger::Error("[UnzipAndUpdate]: {0} progress error({1})", pkgFilePath, *error);
        co_await NextFrame();
    }
    if (_worker.joinable())
        _worker.join();
}

void GameUpdater::StopWorker() {
    if (_worker.joinable()) {
        _worker.request_stop();
        _worker.join();
    }
}

void GameUpdater::DoUnzipAndUpdate(const std::string& filePath, const std::string& pkgFilePath,
                                   const std::stop_token& stop) {
    std::unique_ptr<ZipArchive> archive;
    try {
        archive = std::make_unique<ZipArchive>(pkgFilePath);
    } catch (const std::exception& error) {
        ZLogger::Warning("[DoUnzipAndUpdate]: {0} Read error({1})", pkgFilePath, error.what());
        ZLogger::Warning("[DoUnzipAndUpdate]: {0} Read is null", pkgFilePath);
        return;
    }

    const std::string name = fs::path(pkgFilePath).filename().string();
    const std::string listName = name.substr(0, name.rfind('.')) + ".txt";
    std::string listText;
    try {
        std::optional<std::string> text = ZipArchiveExtensions::GetEntryStrContent(*archive, listName);
        if (!text) {
            ZLogger::Warning("[DoUnzipAndUpdate]: {0} GetEntryStrContent version file is null", pkgFilePath);
            return;
        }
        listText = std::move(*text);
    } catch (const std::exception& error) {
        ZLogger::Warning("[DoUnzipAndUpdate]: {0} version file error({1})", pkgFilePath, error.what());
        ZLogger::Warning("[DoUnzipAndUpdate]: {0} GetEntryStrContent version file is null", pkgFilePath);
        return;
    }

    const Ref versions = GameVersionMgr::Instance();
    GameVersionMgr::Resources entries;
    int64_t total = 0;
    versions->CollectResEntrys(Replace(listText, "\r", " "), entries, total);

    const std::string root = PathUtils::resRoot() + "/";
    GameVersionMgr::Resources batch;
    int64_t applied = 0;
    float threshold = 0;
    for (const Ref<GameResVerEntry>& entry : entries) {
        // Stopped, it records what it has moved into place, and leaves the package to be applied again.
        if (stop.stop_requested()) {
            versions->MarkAppendUpdatedResEntry(batch);
            return;
        }
        const std::string& path = entry->filePath;
        if (!IsSafeRelativePath(path)) {
            ZLogger::Warning("[UnzipAndUpdate]: {0}[{1}] unsafe name skipped", pkgFilePath, path);
            continue;
        }
        std::optional<size_t> index;
        try {
            index = archive->Find(path);
        } catch (const std::exception& error) {
            ZLogger::Warning("[UnzipAndUpdate]: {0}[{1}] get error({2})", pkgFilePath, path, error.what());
        }
        if (!index) {
            ZLogger::Warning("[UnzipAndUpdate]: {0}[{1}] is null", pkgFilePath, path);
            continue;
        }
        if (archive->At(*index).isFolder)
            continue;

        ClearOlderReleaseInTheWay(path, "[GameUpdater]");
        const std::string final = root + path;
        const std::string temporary = final + std::string(EXTRACTFILE_TMPEXT);
        std::error_code error;
        if (fs::remove(temporary, error); error)
            continue;
        // Streamed into the temporary file: the size an archive declares for an entry is not trusted with memory.
        // A large entry takes seconds to write; a quit meanwhile drops the part written rather than wait for the rest.
        bool isStopped = false;
        try {
            File out(temporary, File::Mode::Overwrite);
            isStopped = archive->ExtractTo(*index, out, stop) < 0;
        } catch (const std::exception& failure) {
            fs::remove(temporary, error);
            ZLogger::Warning("[UnzipAndUpdate]: {0} Extract {1} or CreateNew error({2})", pkgFilePath, temporary,
                             failure.what());
            continue;
        }
        if (isStopped || stop.stop_requested()) {
            fs::remove(temporary, error);
            versions->MarkAppendUpdatedResEntry(batch);
            return;
        }
        // A digest is the same in capitals, as the downloads' own checks take it. The hash of a large entry takes as
        // long as its writing, and a quit meanwhile drops it as well.
        const auto md5 = FileUtils::GenFileMD5(temporary, stop);
        if (stop.stop_requested()) {
            fs::remove(temporary, error);
            versions->MarkAppendUpdatedResEntry(batch);
            return;
        }
        if (!md5 || !EqualsIgnoringCase(*md5, entry->version)) {
            fs::remove(temporary, error);
            continue;
        }
        if (!MoveIntoPlace(temporary, final, pkgFilePath))
            continue;

        batch.push_back(entry);
        applied += entry->byteSize;
        const float fraction = total > 0 ? static_cast<float>(static_cast<double>(applied) / total) : 0.0f;
        _unzipState.extractAllCurProg = fraction;
        if (fraction > threshold) {
            versions->MarkAppendUpdatedResEntry(batch);
            batch.clear();
            threshold += RecordStep;
        }
    }
    if (!batch.empty())
        versions->MarkAppendUpdatedResEntry(batch);
    _unzipState.extractAllCurProg = 1;
    _unzipState.verUpdateCurProg = 0.8f;
    versions->MarkPkgUpdated(filePath);
    _unzipState.verUpdateCurProg = 1;
    archive.reset();
    FileUtils::DeleteFile(pkgFilePath);
}

} // namespace Vesk
