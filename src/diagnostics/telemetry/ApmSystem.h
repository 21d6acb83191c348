#pragma once

#include "core/logging/LogLevel.h"
#include "core/logging/RecentTexts.h"
#include "platform/object/Delegate.h"
#include "platform/tasks/Routine.h"
#include "platform/tasks/Task.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vesk {

/// Sends short reports to the application-monitoring endpoint: warnings and errors of the log, failures of the launcher
/// and the update flow, messages of the Android side, log files. Every report is one form post, sent and forgotten.
///
/// The endpoint is the address of the setting "telemetry.apmHost" (`ReportPost::EndpointBase`) + "/api/apm/" + the
/// setting "telemetry.apmKey". While either is empty nothing is sent. `SendLog` takes lines from any thread; everything
/// else is for the main thread.
class SCRIPT_CLASS("Vesk") ApmSystem {
public:
    static constexpr int AS_LOG_ERR = 5000;
    static constexpr int AS_LOG_WARN = 5001;
    static constexpr int AS_LOG_FILE = 5002;
    /// Log reports sent at once in one second of unscaled time; the others wait in a pool of at most this many.
    static constexpr int SendMaxNumPreSec = 10;
    static constexpr int SendLogPoolNum = 100;
    /// How many of the last texts a repeated log line is compared with.
    static constexpr int SendLogHashNum = 10;

    static inline std::string gameVersion = "<unknown>";
    /// The address of the content server, put in front of download reports. Empty: not known yet.
    static inline std::string cdnIP;

    static void SetServerID(int serverId) { _serverId = serverId; }
    static void SetUID(std::string uid) { _uid = std::move(uid); }
    NO_SCRIPT static int GetServerID() { return _serverId; }
    NO_SCRIPT static const std::string& GetUID() { return _uid; }

    /// With the stored ids and no file.
    PATCHABLE static void Send(int code, const std::string& message);
    /// A file that is missing or empty is left out.
    PATCHABLE static void Send(int serverId, const std::string& uid, int code, const std::string& message,
                               const std::optional<std::string>& filePath);
    /// Puts "ip=<address of the url's host> url=<url> " in front of the message.
    PATCHABLE static void Send(const std::string& url, int code, const std::string& message);
    /// A download report: for 1001, 1003 and 1004 the content server's address goes in front of the message, which
    /// names the server in its address.
    PATCHABLE static void SendAP(int code, const std::string& message);
    /// Forgets the content server's address, after a switch of servers.
    static void ResetCDNIP() {
        cdnIP.clear();
        _isCdnIPKnown = false;
        _cdnLookUp = nullptr;
    }

    static void SetSendLogLevel(LogLevel mask) { _sendLogLevels = static_cast<int>(mask); }
    /// Scripts may give the mask as any unsigned 32-bit number, 0xFFFFFFFF for every level; bits that name no level
    /// change nothing.
    SCRIPT_NAME("SetSendLogLevel") static void SetSendLogLevelBits(uint32_t mask) {
        _sendLogLevels = static_cast<int>(mask);
    }
    static LogLevel GetSendLogLevel() { return static_cast<LogLevel>(_sendLogLevels.load()); }
    /// The log sink. Drops lines outside the mask, those that the filter rejects and repeats of the last ten texts;
    /// sends at most ten a second and pools the rest. Another thread only queues its line for the next frame. Of a line
    /// longer than `ReportPost::MostLineBytes` only its head is reported.
    PATCHABLE static void SendLog(const std::string& message, LogLevel level);
    PATCHABLE static void SendLogFile(const std::string& logFilePath);

    /// The configured endpoint, or "" while it is not configured.
    NO_SCRIPT static std::string GetConfiguredURL();
    /// The part of a text after "://" up to the next "/", blank or port, without a user name and password in front;
    /// "" without one.
    NO_SCRIPT static std::string GetUrlAddress(std::string_view text);
    /// Lines of other threads that wait for the main thread, and how many of them were dropped.
    NO_SCRIPT static size_t PendingCrossThreadLines();

private:
    /// Whose report it is, and when it was made. A report that waits, in the pool or for a look-up, keeps those of the
    /// moment it was made: the player may have changed account or server, or the game its version, by the time it goes,
    /// a hundred seconds later for the last in a full pool.
    struct Sender {
        int serverId = 0;
        std::string uid;
        std::string gameVersion;
        /// Seconds since 1970, UTC.
        int64_t logTime = 0;

        static Sender Current();
    };

    struct SendLogData {
        std::string msg;
        LogLevel level;
        /// Logged by the filter while it looked at a line.
        bool isFilters = false;
        Sender sender;
    };

    struct WaitingReport {
        int code;
        std::string message;
        Sender sender;
    };

    friend struct ApmSystemFrame;

    static void ProcessLog(const std::string& message, LogLevel level, bool isFilters = false);
    static void Post(const Sender& sender, int code, const std::string& message,
                     const std::optional<std::string>& filePath);
    static void ReportLog(const std::string& message, LogLevel level, const Sender& sender);
    /// Starts the pool's task while the pool holds lines and no task runs.
    static void EnsurePoolTask();
    /// Under `_crossMutex`.
    static bool RepeatsWaitingLine(const std::string& message);
    static void DrainCrossThreadLines();
    static void ResolveThen(const std::string& host, Delegate<void(const std::string&)> answer);
    static Routine SendLogPoolTask();
    static uint64_t CurrentSecond();

    /// The content server's name was looked up, whether or not it resolved.
    static inline bool _isCdnIPKnown = false;
    /// The download reports that wait for the look-up of the content server's name under way, if one is. A switch of
    /// servers forgets it, so that its late answer goes into those reports only and is not kept for the new server.
    static inline std::shared_ptr<std::vector<WaitingReport>> _cdnLookUp;
    static inline int _serverId = 0;
    static inline std::string _uid;
    static inline std::atomic<int> _sendLogLevels = 60;

    static inline std::mutex _poolMutex;
    static inline std::deque<SendLogData> _sendLogPool;
    /// The task that drains the pool, while it runs; main thread only.
    static inline Ref<Task> _curSendLogTask;
    static inline int _curSendNum = 0;
    static inline uint64_t _curSecValue = 0;
    static inline RecentTexts _recentLines{SendLogHashNum};

    static inline bool _isFiltering = false;
    /// The line under the filter is one that the filter logged.
    static inline bool _isFilteringOwnLine = false;
    static inline std::mutex _crossMutex;
    static inline std::deque<SendLogData> _crossThreadLines;
};

} // namespace Vesk
