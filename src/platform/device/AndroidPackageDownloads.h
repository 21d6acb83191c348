#pragma once

#include "platform/object/Object.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace Vesk {

class AndroidActivity;

/// The Android side's download service for update packages, in process: each download runs on a thread of its own,
/// goes on from a partial file by range (and starts over when the server refuses or ignores the range), can be paused
/// and limited in speed, and reports its state to the game as the message "NCallSetDownloadBBPkgState" with a JSON
/// object {id, status, curSize, totalSize, failMsg}; status 0 failed, 1 downloading, 2 paused, 3 finished.
class AndroidPackageDownloads final : public Object {
public:
    explicit AndroidPackageDownloads(AndroidActivity& activity) : _activity(&activity) {}
    ~AndroidPackageDownloads() override { StopAll(); }

    /// The file goes to the persistent folder + "/" + `folder` + "/" + `fileName`. A new download of an id replaces it.
    void Start(const std::string& id, const std::string& folder, const std::string& fileName, const std::string& url);
    void SetPaused(const std::string& id, bool isPaused);
    /// In bytes a second; 0 or less is no limit.
    void SetSpeedLimit(const std::string& id, int64_t bytesPerSecond);
    /// Stops every download and waits for their threads.
    void StopAll();

private:
    struct Download {
        std::atomic<bool> isPaused = false;
        std::atomic<int64_t> limit = 0;
        std::jthread thread;
    };

    void Run(std::stop_token stop, std::string id, std::string path, std::string url, Download* download);
    void Report(const std::string& id, int status, int64_t current, int64_t total, const std::string& failure);

    AndroidActivity* _activity;
    std::mutex _mutex;
    std::map<std::string, std::unique_ptr<Download>> _downloads;
};

} // namespace Vesk
