#pragma once

#include "core/files/GameCommPaths.h"
#include "platform/object/Delegate.h"
#include "platform/object/Marks.h"

#include <memory>
#include <optional>
#include <thread>

namespace Vesk {

class HttpStream;
class DownloaderResponseHelper;

/// One file downloaded on a worker thread of its own. A resumable download goes on from its temporary file (the
/// target's path plus ".dlt3") and keeps it after a failure; the finished file is checked by its MD5, or else by its
/// length, and renamed over the target in one step, so that the target is either the old file or the new one.
///
/// The owner polls `Update` once a frame on the main thread; the completion callback runs from there, exactly once.
/// A download is not restarted: a new one picks up the temporary file. Two downloads of one target take turns with it,
/// also when two clients share the folder: the later one waits for the earlier one's worker to end.
class SCRIPT_CLASS("Brenn.Plugins.Net") SWDownloadFile : public Object {
public:
    // What the completion callback receives.
    static constexpr int SWDF_SUCCESS = 0;
    /// No answer after three tries, or the temporary file did not match the position to resume from.
    static constexpr int SWDF_ERROR_DOWNLOADFAILED = -1;
    /// The temporary file has been deleted. A file that went on from a kept part is first fetched once more whole.
    static constexpr int SWDF_ERROR_MD5FAILED = -2;
    /// Receiving or writing failed, or the file has the wrong length.
    static constexpr int SWDF_ERROR_SAVEFAILED = -3;
    /// Destroyed before the end.
    static constexpr int SWDF_ERROR_EXCEPTION = -4;
    /// For owners that keep a status of their own; never reported.
    static constexpr int SWDF_RUNNING = 10;

    static inline const std::string TMP_DOWNLOAD_SUFFIX = GameCommPaths::DownloadTMPSuffixs[2];
    /// Milliseconds between two looks of a paused worker, and the longest wait for a worker to end.
    static constexpr int THREAD_SLEEPTIME = 4;
    static constexpr int THREAD_TIMEOUT = 2000;

    using FileSaved = Delegate<void(int res, std::string downloaderResponseInfo)>;

    /// `fileMD5` may be empty or none (nil from a script): then a `fileSize` above 0 checks the length. Starts
    /// nothing.
    SWDownloadFile(std::string url, std::optional<std::string> fileMD5, std::string filePath, bool isBreakPointResume,
                   int64_t fileSize);
    /// Stops the worker, without calling back.
    ~SWDownloadFile() override;

    /// A run that is under way ends first, and its callback hears -4, as at `Destroy`.
    PATCHABLE void Start(FileSaved saved);
    /// Handles at most one message of the worker, and gives the number of bytes of the file so far.
    PATCHABLE int64_t Update();
    PATCHABLE int64_t GetDownloadSize() const;
    /// Holds the copying between two chunks. It cannot undo a `Cancel` or `Destroy`.
    PATCHABLE void SetPauseState(bool pause);
    /// In KiB per second; 0 or less is no limit.
    PATCHABLE void SetSpeedLimit(float kilobytesPerSecond);
    /// Stops the worker and drops the callback unheard.
    PATCHABLE void Cancel();
    /// Stops the worker and calls back with -4, unless that has happened.
    PATCHABLE void Destroy();

    /// Whether a worker, of this process or of another client, is writing or checking the temporary file at that path,
    /// which a clean-up of partial downloads must then leave.
    NO_SCRIPT static bool IsTemporaryInUse(const std::string& tmpPath);

private:
    struct Job;
    /// Lets a test hand the poll a record that no worker sends.
    friend struct SWDownloadFileProbe;

    // Codes that only the worker and the poll know. The last is never sent, and the poll takes it as unknown.
    static constexpr int SWDF_THREAD_BEGINGCHECK_ERROR = 1;
    static constexpr int SWDF_ABORT = 2;
    static constexpr int SWDF_THREAD_DOWNLOADFAILED_ERROR = 3;
    static constexpr int SWDF_THREAD_DONWLOAD_PROGRESS = 4;

    /// The size of each chunk, in KiB.
    static constexpr int _buffKSize = 8;
    /// Added to the temporary file's name for the lock file that a running download holds beside it.
    static inline const std::string TMP_LOCK_SUFFIX = ".lock";
    /// Added to the temporary file's name for the record of where its bytes came from, kept by a download that has
    /// neither a digest nor a size to check them by.
    static inline const std::string TMP_SOURCE_SUFFIX = ".src";

    static void ThreadSWDownload(std::stop_token stop, std::shared_ptr<Job> job);
    /// The worker's steps, once it has the temporary file to itself.
    static void DownloadClaimed(std::stop_token stop, Job& self);
    void OPFileSaved(int res, const std::string& drInfo);
    void CallBack(const FileSaved& saved, int res, const std::string& drInfo);
    /// Queues a record as the worker would, for a download that has started.
    void QueueRecord(int res, std::string msg);
    void EndSWThread();

    std::string _url;
    std::string _fileMD5;
    std::string _filePath;
    std::string _tmpFilePath;
    bool _isBreakPointResume;
    int64_t _exceptFileSize;
    int _swThreadLSSleepTime = 0;

    std::shared_ptr<Job> _job;
    std::jthread _swThread;
    FileSaved _saved;
};

} // namespace Vesk
