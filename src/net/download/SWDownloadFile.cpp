#include "net/download/SWDownloadFile.h"

#include "core/files/FileUtils.h"
#include "core/files/MD5Hash.h"
#include "core/logging/ZLogger.h"
#include "net/download/SWDownloader.h"
#include "platform/crypto/Md5.h"
#include "platform/device/Clock.h"
#include "platform/io/File.h"
#include "platform/io/LockFile.h"
#include "platform/net/Waiting.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/StackTrace.h"
#include "platform/object/TakeFirst.h"
#include "platform/object/Text.h"
#include "platform/tasks/ThreadEnd.h"
#include "platform/web/HttpStream.h"
#include "resources/simple/GuardedCall.h"

#include <climits>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>

namespace Vesk {

namespace {

// What the main thread tells the worker.
constexpr int _SWT_DEFAULT = 0;
constexpr int _SWT_PAUSE = 1;
constexpr int _SWT_ABORT = 2;

struct ThreadResData {
    int res;
    std::string msg;
    std::string drInfo;
};

/// Thrown on the worker once its download has let it go, or when it is told to stop while it checks a file.
struct Abandoned {};

/// What a part's Content-Range ("bytes 1000-1999/5000") says: its first and last byte, and the length of the whole
/// file when it is told ("/*" tells none).
struct ContentRange {
    int64_t first = 0;
    std::optional<int64_t> last;
    std::optional<int64_t> length;
};

/// None when the answer has no Content-Range that names its first byte.
std::optional<ContentRange> RangeOf(const HttpStream& content) {
    for (const auto& [name, value] : content.responseHeaders()) {
        if (!EqualsIgnoringCase(name, "Content-Range"))
            continue;
        const std::string_view text(value);
        const size_t digits = text.find_first_of("0123456789");
        const size_t dash = text.find('-', digits);
        if (digits == text.npos || dash == text.npos)
            return std::nullopt;
        const std::optional<int64_t> first = ParseInt64(text.substr(digits, dash - digits));
        if (!first)
            return std::nullopt;
        const size_t slash = text.find('/', dash);
        const std::string_view last = text.substr(dash + 1, slash == text.npos ? text.npos : slash - dash - 1);
        return ContentRange{*first, ParseInt64(Trim(last)),
                            slash == text.npos ? std::nullopt : ParseInt64(Trim(text.substr(slash + 1)))};
    }
    return std::nullopt;
}

/// The temporary files that workers are writing, each claimed by one worker at a time.
class TemporaryFileClaims {
public:
    /// Waits while another worker has the file; false when told to stop first.
    bool Claim(const std::string& path, std::stop_token stop) {
        std::unique_lock lock(_lock);
        if (!_released.wait(lock, stop, [&] { return !_paths.contains(path); }))
            return false;
        _paths.insert(path);
        return true;
    }
    bool IsClaimed(const std::string& path) {
        std::scoped_lock lock(_lock);
        return _paths.contains(path);
    }
    void Release(const std::string& path) {
        {
            std::scoped_lock lock(_lock);
            _paths.erase(path);
        }
        _released.notify_all();
    }

private:
    std::mutex _lock;
    std::condition_variable_any _released;
    std::set<std::string> _paths;
};

TemporaryFileClaims& TemporaryFiles() {
    static TemporaryFileClaims claims;
    return claims;
}

} // namespace

/// What the worker shares with its download. A worker that does not end in time is let go with it, so it holds
/// nothing else.
struct SWDownloadFile::Job {
    std::string url;
    std::string md5;
    std::string filePath;
    std::string tmpPath;
    bool isResumable;
    int64_t expectedSize;

    std::atomic<int> control = _SWT_DEFAULT;
    std::atomic<int> sleepMilliseconds = 0;
    std::atomic<int64_t> downloadSize = 0;

    std::mutex queueLock;
    std::deque<ThreadResData> records;

    // Every change to the files is made under this lock, and only until the download lets the worker go.
    std::mutex fileLock;
    bool isAbandoned = false;

    ThreadEnd end;

    /// The worker's own, so that a stalled download holds up no other.
    Bytes buffer = Bytes(_buffKSize * 1024);
    int64_t startPos = 0;
    /// The last answer went on from a part that was there before it.
    bool hasResumed = false;

    void Queue(int res, std::string msg = {}, std::string drInfo = {}) {
        std::scoped_lock lock(queueLock);
        records.push_back({res, std::move(msg), std::move(drInfo)});
    }

    bool IsAborted() const { return control.load() != _SWT_DEFAULT && control.load() != _SWT_PAUSE; }

    /// Runs a change to the files, unless the worker has been let go; then it throws Abandoned.
    template <class F>
    auto OnFiles(F change) {
        std::scoped_lock lock(fileLock);
        if (isAbandoned)
            throw Abandoned();
        return change();
    }

    void DeleteTemporary() {
        OnFiles([&] {
            std::filesystem::remove(tmpPath);
            DropSourceRecord();
        });
    }

    /// Clean-up after a failure, which must not take the place of that failure's own result: a part that cannot be
    /// removed, in a folder where no entry may change, is logged and stays.
    void DropTemporary() {
        try {
            DeleteTemporary();
        } catch (const Abandoned&) {
            throw;
        } catch (const std::exception& error) {
            Queue(SWDF_THREAD_DOWNLOADFAILED_ERROR,
                  Format("[SWDownloadFile] tmpFile({0}) cannot be removed({1})", tmpPath, error.what()));
        }
    }

    /// Renames over the target in one step, so that a failure leaves the old target.
    void MoveToTarget() {
        OnFiles([&] {
            std::filesystem::rename(tmpPath, filePath);
            DropSourceRecord();
        });
    }

    /// With neither a digest nor a size nothing tells a kept part of this file from one of another file under the
    /// same name, such as an earlier release's, and the two joined would be taken for the file: the part is then
    /// tied to the address it came from by a record beside it. The record holds a digest of the address, which may
    /// carry a password.
    bool IsTiedToSource() const { return isResumable && md5.empty() && expectedSize <= 0; }
    std::string SourceRecordPath() const { return tmpPath + TMP_SOURCE_SUFFIX; }
    std::string SourceDigest() const { return MD5Hash::Get(std::string_view(url)); }
    bool IsFromThisSource() const {
        std::error_code error;
        if (!std::filesystem::is_regular_file(SourceRecordPath(), error))
            return false;
        return ReadTextFile(SourceRecordPath()) == SourceDigest();
    }
    void WriteSourceRecord() {
        OnFiles([&] {
            const std::string digest = SourceDigest();
            WriteFileAtomically(SourceRecordPath(), AsBytes(std::string_view(digest)));
        });
    }
    void DropSourceRecord() const {
        std::error_code ignored;
        std::filesystem::remove(SourceRecordPath(), ignored);
    }

    /// Whether the temporary file's digest is the expected one; none when told to stop halfway.
    std::optional<bool> HasExpectedMD5() {
        File file(tmpPath, File::Mode::Read);
        Md5 digest;
        while (const size_t size = file.Read(buffer)) {
            if (IsAborted())
                return std::nullopt;
            digest.Add({buffer.data(), size});
        }
        return MD5Hash::VerifyDigest(digest.Finish(), md5);
    }

    /// Whether the temporary file is the whole file, which it then has moved over the target; otherwise sets the
    /// position to resume from.
    bool CheckDownloadTmpFile();
    ThreadResData ThreadSaveContent(std::stop_token stop, HttpStream& content, const DownloaderResponseHelper& info,
                                    int code);
    ThreadResData Save(std::stop_token stop, HttpStream& content, int code);
    /// How to open the temporary file for this answer; a record when it does not match the position to resume from.
    std::optional<ThreadResData> PrepareTemporary(const HttpStream& content, int code, File::Mode& mode);
    /// Copies chunk by chunk to the end of the answer; false when told to stop first.
    bool CopyContent(std::stop_token stop, HttpStream& content, std::optional<File>& file, int64_t& written);
    /// Checks the complete file and moves it over the target.
    ThreadResData Finish(int64_t written);
};

bool SWDownloadFile::Job::CheckDownloadTmpFile() {
    startPos = 0;
    try {
        if (!std::filesystem::exists(tmpPath))
            return false;
        if (!isResumable || (IsTiedToSource() && !IsFromThisSource())) {
            downloadSize = 0;
            DeleteTemporary();
            return false;
        }
        const auto length = static_cast<int64_t>(std::filesystem::file_size(tmpPath));
        startPos = length;
        downloadSize = length;
        bool isComplete = false;
        if (!md5.empty()) {
            const std::optional<bool> matches = HasExpectedMD5();
            // A resumable file is kept for the next start, which checks it again.
            if (!matches)
                throw Abandoned();
            isComplete = *matches;
        } else if (expectedSize > 0) {
            isComplete = length == expectedSize;
            if (length > expectedSize) {
                DeleteTemporary();
                startPos = 0;
                downloadSize = 0;
            }
        }
        if (isComplete)
            MoveToTarget();
        return isComplete;
    } catch (const Abandoned&) {
        throw;
    } catch (const std::exception& error) {
        Queue(SWDF_THREAD_BEGINGCHECK_ERROR, Format("[SWDownloadFile] begin tmpfile check error({0})({1})\n{2}",
                                                    error.what(), tmpPath, CaptureStackTrace()));
        return false;
    }
}

ThreadResData SWDownloadFile::Job::ThreadSaveContent(std::stop_token stop, HttpStream& content,
                                                     const DownloaderResponseHelper& info, int code) {
    try {
        ThreadResData record = Save(stop, content, code);
        if (record.res != SWDF_SUCCESS && record.res != SWDF_ABORT)
            record.drInfo = info.Info();
        return record;
    } catch (const Abandoned&) {
        throw;
    } catch (const std::exception& error) {
        if (!isResumable)
            DropTemporary();
        // Stopping breaks off the read that was waiting.
        if (IsAborted())
            return {SWDF_ABORT};
        return {SWDF_ERROR_SAVEFAILED,
                Format("[SWDownloadFile] SaveContent error({0}:{1})({2})", error.what(), CaptureStackTrace(), filePath),
                info.Info()};
    }
}

ThreadResData SWDownloadFile::Job::Save(std::stop_token stop, HttpStream& content, int code) {
    OnFiles([&] { std::filesystem::create_directories(std::filesystem::path(tmpPath).parent_path()); });
    File::Mode mode;
    if (std::optional<ThreadResData> mismatch = PrepareTemporary(content, code, mode))
        return std::move(*mismatch);

    if (mode == File::Mode::Overwrite && IsTiedToSource())
        WriteSourceRecord();
    std::optional<File> file = OnFiles([&] { return std::optional<File>(std::in_place, tmpPath, mode); });
    hasResumed = mode == File::Mode::Append && startPos > 0;
    int64_t written = hasResumed ? startPos : 0;
    if (!CopyContent(stop, content, file, written)) {
        file.reset();
        if (!isResumable)
            DeleteTemporary();
        return {SWDF_ABORT};
    }
    file.reset();
    // The body's own length may agree with a part that stops short of the last byte its range names.
    if (const std::optional<ContentRange> range = RangeOf(content);
        range && range->last && written - 1 != *range->last) {
        DeleteTemporary();
        startPos = 0;
        downloadSize = 0;
        return {SWDF_ERROR_DOWNLOADFAILED,
                Format("[SWDownloadFile] tmpFile({0}) answer that was to end at byte {1} ended at byte {2}", tmpPath,
                       *range->last, written - 1)};
    }
    return Finish(written);
}

std::optional<ThreadResData> SWDownloadFile::Job::PrepareTemporary(const HttpStream& content, int code,
                                                                   File::Mode& mode) {
    // A server that ignores the range sends the whole file, which must not land behind the part that is there.
    const bool isWholeFile =
        code == SWSinDownloader::SWSD_CODE_NOTSUPPORT_RANGE || (startPos > 0 && content.status() != 206);
    const bool exists = std::filesystem::exists(tmpPath);
    const bool isFromStart = !isResumable || (!exists && startPos == 0) || isWholeFile;
    mode = isFromStart ? File::Mode::Overwrite : File::Mode::Append;
    if (isFromStart) {
        startPos = 0;
        downloadSize = 0;
    }
    const std::optional<ContentRange> range = RangeOf(content);
    if (range && range->first != startPos) {
        // A part from elsewhere in the file, written here, would make a file that no length check can tell apart:
        // also a part that a server sends for no range at all.
        DeleteTemporary();
        const int64_t expected = std::exchange(startPos, 0);
        downloadSize = 0;
        return ThreadResData{SWDF_ERROR_DOWNLOADFAILED,
                             Format("[SWDownloadFile] tmpFile({0}) answer starts at {1}, not at starPos {2}", tmpPath,
                                    range->first, expected)};
    }
    if (range && range->last && range->length && (*range->length <= 0 || *range->last != *range->length - 1)) {
        // A part that ends before the file does, saved as the rest of it, would be moved over the target as the whole
        // file whenever no digest or length is known to find it out.
        DeleteTemporary();
        startPos = 0;
        downloadSize = 0;
        return ThreadResData{SWDF_ERROR_DOWNLOADFAILED,
                             Format("[SWDownloadFile] tmpFile({0}) answer ends at byte {1} of {2}, not at the end",
                                    tmpPath, *range->last, *range->length)};
    }
    if (isFromStart)
        return std::nullopt;
    // Also when the file has vanished since the check: the answer starts at the position, not at 0.
    if (const auto length = exists ? static_cast<int64_t>(std::filesystem::file_size(tmpPath)) : 0;
        length != startPos) {
        DeleteTemporary();
        const int64_t expected = std::exchange(startPos, 0);
        downloadSize = 0;
        return ThreadResData{
            SWDF_ERROR_DOWNLOADFAILED,
            Format("[SWDownloadFile] tmpFile({0}) len not equal starPos ({1}:{2})", tmpPath, length, expected)};
    }
    downloadSize = startPos;
    return std::nullopt;
}

bool SWDownloadFile::Job::CopyContent(std::stop_token stop, HttpStream& content, std::optional<File>& file,
                                      int64_t& written) {
    for (;;) {
        const int control = this->control.load();
        if (control == _SWT_PAUSE) {
            SleepFor(stop, THREAD_SLEEPTIME / 1000.0);
            continue;
        }
        if (control != _SWT_DEFAULT)
            return false;

        const size_t size = content.Read(buffer, SWSinDownloader::SW_WS_TIMEOUT_MS / 1000.0);
        if (size == 0)
            return true;
        OnFiles([&] { file->Write({buffer.data(), size}); });
        written += static_cast<int64_t>(size);
        if (isResumable)
            startPos = written;
        downloadSize += static_cast<int64_t>(size);
        // The limit that holds now decides when the wait after this chunk is over: one lifted or eased meanwhile
        // ends a long wait that a slower limit began, which would otherwise hold the download for all of it.
        if (const int sleep = sleepMilliseconds.load(); sleep > 0) {
            const double copied = Clock::Seconds();
            SleepFor(stop, sleep / 1000.0,
                     [&] { return Clock::Seconds() - copied >= sleepMilliseconds.load() / 1000.0; });
        }
    }
}

ThreadResData SWDownloadFile::Job::Finish(int64_t written) {
    if (!md5.empty()) {
        const std::optional<bool> matches = HasExpectedMD5();
        // Stopped while checking, it leaves what a stop during the copying leaves.
        if (!matches) {
            if (!isResumable)
                DeleteTemporary();
            return {SWDF_ABORT};
        }
        if (!*matches) {
            DropTemporary();
            return {SWDF_ERROR_MD5FAILED, Format("[SWDownloadFile] MD5 error({0})", tmpPath)};
        }
    } else if (expectedSize > 0 && written != expectedSize) {
        throw Error(Format("The file has {0} bytes, not the {1} expected", written, expectedSize));
    }
    MoveToTarget();
    return {SWDF_SUCCESS};
}

SWDownloadFile::SWDownloadFile(std::string url, std::optional<std::string> fileMD5, std::string filePath,
                               bool isBreakPointResume, int64_t fileSize)
    : _url(std::move(url)), _fileMD5(std::move(fileMD5).value_or("")), _filePath(std::move(filePath)),
      _tmpFilePath(_filePath + TMP_DOWNLOAD_SUFFIX), _isBreakPointResume(isBreakPointResume),
      _exceptFileSize(fileSize) {}

SWDownloadFile::~SWDownloadFile() {
    EndSWThread();
}

void SWDownloadFile::Start(FileSaved saved) {
    const Ref self(this);
    EndSWThread();
    const FileSaved ended = std::exchange(_saved, std::move(saved));
    _job = std::make_shared<Job>();
    _job->url = _url;
    _job->md5 = _fileMD5;
    _job->filePath = _filePath;
    _job->tmpPath = _tmpFilePath;
    _job->isResumable = _isBreakPointResume;
    _job->expectedSize = _exceptFileSize;
    _job->sleepMilliseconds = _swThreadLSSleepTime;
    // A resumable download goes on from the part kept before, and counts it from the first poll: counted from 0 until
    // the worker had looked at the part, what its owner had shown of the file fell away and came back.
    if (_isBreakPointResume) {
        std::error_code error;
        if (const auto length = std::filesystem::file_size(_tmpFilePath, error); !error)
            _job->downloadSize = static_cast<int64_t>(length);
    }
    _swThread = std::jthread(ThreadSWDownload, _job);
    // Last, for it may start or destroy this download again.
    if (ended)
        CallBack(ended, SWDF_ERROR_EXCEPTION, "");
}

bool SWDownloadFile::IsTemporaryInUse(const std::string& tmpPath) {
    return TemporaryFiles().IsClaimed(std::filesystem::path(tmpPath).lexically_normal().string()) ||
           LockFile::IsHeld(tmpPath + TMP_LOCK_SUFFIX);
}

void SWDownloadFile::ThreadSWDownload(std::stop_token stop, std::shared_ptr<Job> job) {
    Job& self = *job;
    // Two workers on one temporary file would interleave their bytes into it, and one would go on writing into the
    // target that the other has moved it to. So a second download of a target waits for the first to end, in this
    // process or in another client on the same folder, and then goes on from what that one left.
    const std::string claim = std::filesystem::path(self.tmpPath).lexically_normal().string();
    if (TemporaryFiles().Claim(claim, stop)) {
        const ScopeExit release([&] { TemporaryFiles().Release(claim); });
        std::unique_ptr<LockFile> shared;
        bool isStopped = false;
        try {
            shared = LockFile::Take(self.tmpPath + TMP_LOCK_SUFFIX, stop);
            isStopped = !shared;
        } catch (const std::exception&) {
            // A folder where no file can be made fails the download itself, which says why.
        }
        if (!isStopped)
            DownloadClaimed(stop, self);
    }
    self.end.Mark();
}

void SWDownloadFile::DownloadClaimed(std::stop_token stop, Job& self) {
    SWDownloader::SetLogRecord([&self](const std::string& msg) { self.Queue(SWDF_THREAD_DOWNLOADFAILED_ERROR, msg); });
    try {
        if (self.CheckDownloadTmpFile()) {
            self.Queue(SWDF_SUCCESS);
            SWDownloader::SetLogRecord({});
            return;
        }
        // A part kept from an earlier start may be of the file's previous release, which only the digest of the whole
        // finds out: the file is then asked for once more from its first byte, before the owner hears of a wrong MD5.
        for (bool isFirst = true;; isFirst = false) {
            std::optional<ThreadResData> result;
            self.hasResumed = false;
            SWDownloader downloader(
                self.url, [&](HttpStream* content, const DownloaderResponseHelper& info, int code, int) {
                    result = content ? self.ThreadSaveContent(stop, *content, info, code)
                                     : ThreadResData{SWDF_ERROR_DOWNLOADFAILED,
                                                     Format("[SWDownloadFile] inner downloaed failed(code:{0})", code)};
                });
            // The tries share the position, which a refused range and the copying move.
            downloader.startPos = self.startPos;
            // The next try asks from the first byte even when the part stays: its length then fails that try.
            downloader.onRangeRefused = [&] {
                self.startPos = 0;
                downloader.startPos = 0;
                self.downloadSize = 0;
                self.DropTemporary();
            };
            downloader.Start(stop);
            if (!result)
                break;
            if (isFirst && self.hasResumed && result->res == SWDF_ERROR_MD5FAILED && !stop.stop_requested()) {
                self.Queue(SWDF_THREAD_DOWNLOADFAILED_ERROR,
                           Format("[SWDownloadFile] {0} failed its digest with the part kept from before; it is "
                                  "downloaded again whole",
                                  self.tmpPath));
                self.startPos = 0;
                self.downloadSize = 0;
                continue;
            }
            self.Queue(result->res, std::move(result->msg), std::move(result->drInfo));
            break;
        }
    } catch (const Abandoned&) {
        // Its download has let it go, and nobody reads its messages.
    }
    SWDownloader::SetLogRecord({});
}

int64_t SWDownloadFile::Update() {
    std::optional<ThreadResData> record;
    if (_job) {
        std::scoped_lock lock(_job->queueLock);
        if (!_job->records.empty())
            record = TakeFirst(_job->records);
    }
    // The size comes through `GetDownloadSize` on every path, since a patch may replace it.
    if (!record)
        return GetDownloadSize();

    // The callback may free this download, or start it again.
    const Ref self(this);
    switch (record->res) {
    case SWDF_SUCCESS:
        OPFileSaved(SWDF_SUCCESS, record->drInfo);
        break;
    case SWDF_ERROR_DOWNLOADFAILED:
    case SWDF_ERROR_MD5FAILED:
    case SWDF_ERROR_SAVEFAILED:
        ZLogger::Error(record->msg);
        OPFileSaved(record->res, record->drInfo);
        break;
    case SWDF_THREAD_BEGINGCHECK_ERROR:
    case SWDF_THREAD_DOWNLOADFAILED_ERROR:
        ZLogger::Error(record->msg);
        break;
    case SWDF_ABORT:
        ZLogger::Info("[SWDownloadFile] abort download({0})", _filePath);
        break;
    default:
        ZLogger::Error("[SWDownloadFile] unknow thread res({0})({1})", record->res, record->msg);
        OPFileSaved(SWDF_ERROR_EXCEPTION, record->drInfo);
        break;
    }
    return GetDownloadSize();
}

void SWDownloadFile::QueueRecord(int res, std::string msg) {
    if (_job)
        _job->Queue(res, std::move(msg));
}

int64_t SWDownloadFile::GetDownloadSize() const {
    return _job ? _job->downloadSize.load() : 0;
}

void SWDownloadFile::SetPauseState(bool pause) {
    if (!_job)
        return;
    int expected = pause ? _SWT_DEFAULT : _SWT_PAUSE;
    _job->control.compare_exchange_strong(expected, pause ? _SWT_PAUSE : _SWT_DEFAULT);
}

void SWDownloadFile::SetSpeedLimit(float kilobytesPerSecond) {
    const double sleep = kilobytesPerSecond > 0 ? _buffKSize * 1000.0 / kilobytesPerSecond : 0;
    _swThreadLSSleepTime = sleep >= INT_MAX ? INT_MAX : static_cast<int>(sleep);
    if (_job)
        _job->sleepMilliseconds = _swThreadLSSleepTime;
}

void SWDownloadFile::Cancel() {
    EndSWThread();
    _saved = {};
}

void SWDownloadFile::Destroy() {
    OPFileSaved(SWDF_ERROR_EXCEPTION, "");
}

void SWDownloadFile::OPFileSaved(int res, const std::string& drInfo) {
    // The callback may let go of this download, and still raise.
    const Ref self(this);
    EndSWThread();
    if (const FileSaved saved = std::exchange(_saved, {}))
        CallBack(saved, res, drInfo);
}

void SWDownloadFile::CallBack(const FileSaved& saved, int res, const std::string& drInfo) {
    if (const auto error = GuardedCall(saved, res, drInfo))
        ZLogger::Error("[SWDownloadFile] op FileSaved error({0})({1})", *error, SWSinDownloader::LoggedUrl(_url));
}

void SWDownloadFile::EndSWThread() {
    if (!_swThread.joinable())
        return;
    _job->control = _SWT_ABORT;
    _swThread.request_stop();
    if (_job->end.WaitFor(THREAD_TIMEOUT)) {
        _swThread.join();
        return;
    }
    ZLogger::Error("[SWDownloadFile] EndSWThread error({0})({1}", "The worker did not end in time", _filePath);
    {
        // Waits for a change that is under way; after it the worker changes no file.
        std::scoped_lock files(_job->fileLock);
        _job->isAbandoned = true;
    }
    _swThread.detach();
}

} // namespace Vesk
