#pragma once

#include "diagnostics/telemetry/LogRespondData.h"
#include "platform/tasks/Routine.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Vesk {

class SWDownloadFile;

/// How far the package being applied has come. The worker writes it and the main thread reads it.
struct UnzipState {
    UnzipState() = default;
    UnzipState(float ex, float ver, bool end) : extractAllCurProg(ex), verUpdateCurProg(ver), isEnd(end) {}

    /// Ready for the next package: not ended, nothing done.
    void Clear() {
        isEnd = false;
        extractAllCurProg = 0;
        verUpdateCurProg = 0;
    }

    std::atomic<float> extractAllCurProg = 0;
    std::atomic<float> verUpdateCurProg = 0;
    std::atomic<bool> isEnd = false;
};

/// Fetches single game resources for the update run and applies update packages: zip files of resources with their
/// own resource list, "<name without .zip>.txt". Main thread only, but for the worker that applies a package.
class SCRIPT_CLASS("Vesk") GameUpdater {
public:
    using OnDownloaded = Delegate<void(const Bytes& bytes)>;
    using OnResult = Delegate<void(int result)>;
    using OnProgress = Delegate<void(float fraction)>;
    using OnUnzipProgress = Delegate<void(float extracted, float recorded)>;

    static constexpr std::string_view EXTRACTFILE_TMPEXT = ".dlt5";

    static inline LogRespondData::SimLogRespond simLogRespond;
    static inline bool supportBreakPointResume = true;

    static void InitUpdater() { supportBreakPointResume = true; }
    PATCHABLE static std::string GetResBaseUrl(const std::string& filePath);
    /// The versioned address of a resource and its server MD5 and svn number; false when the server lacks it.
    PATCHABLE static bool GetResDownloadInfo(const std::string& filePath, OUT std::string& url, OUT std::string& md5,
                                             OUT int& svnVersion);
    /// The same, for a caller that needs fewer of the answers; scripts drop the results they do not take.
    NO_SCRIPT static bool GetResDownloadInfo(const std::string& filePath, OUT std::string& url, OUT std::string& md5) {
        int svnVersion = 0;
        return GetResDownloadInfo(filePath, url, md5, svnVersion);
    }
    NO_SCRIPT static bool GetResDownloadInfo(const std::string& filePath, OUT std::string& url) {
        std::string md5;
        return GetResDownloadInfo(filePath, url, md5);
    }

    /// A part kept from before that is longer than the file now listed is of another release, and never the beginning
    /// of this one: counted as loaded until the server refused its range, it showed the file done and then not begun.
    NO_SCRIPT static void DropPartOfAnotherRelease(const std::string& filePath);
    /// A resumable download on a worker of its own, which the caller drives by calling `Update` each frame. A finished
    /// file is recorded as installed.
    PATCHABLE static Ref<SWDownloadFile> UpdateFile(const std::string& filePath, OnResult onDownload);
    /// One attempt into memory, checked by MD5, written and recorded. Failure reasons: -1 download, -2 MD5, -3 write.
    PATCHABLE static Routine UpdateFile(std::string filePath, OnDownloaded onDownloaded, OnResult onDownloadFailed,
                                        OnProgress onDownloadProgress);

    /// Applies a package on a worker: each listed resource that is newer than the installed one is extracted, checked
    /// by MD5 and moved into the persistent "res" folder, then the package is recorded and its file deleted. A second
    /// call waits for the first. Entries whose names are absolute or climb out of the folder are passed over, and a
    /// resource that cannot be written is never recorded.
    PATCHABLE static Routine UnzipAndUpdate(std::string filePath, std::string pkgFilePath, OnUnzipProgress progress);
    /// The worker's body.
    NO_SCRIPT static void DoUnzipAndUpdate(const std::string& filePath, const std::string& pkgFilePath,
                                           const std::stop_token& stop = {});

    NO_SCRIPT static UnzipState& unzipState() { return _unzipState; }
    /// Whether a package is being applied, or waits for the one before: its files and the installed list change
    /// meanwhile.
    NO_SCRIPT static bool isApplying() { return _isApplying; }
    /// Stops and joins the worker; at quit.
    NO_SCRIPT static void StopWorker();

private:
    static void Report(int code, const std::string& message);

    static UnzipState _unzipState;
    static inline bool _isApplying = false;
    static inline std::jthread _worker;
};

} // namespace Vesk
