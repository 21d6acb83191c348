#pragma once

#include "net/download/DownloaderResponseHelper.h"
#include "platform/object/Delegate.h"

#include <stop_token>

namespace Vesk {

class HttpStream;

/// One HTTP GET on the calling worker thread, whose open answer it lends to a callback.
class SWSinDownloader {
public:
    static constexpr int SWSD_CODE_NOTSUPPORT_RANGE = -1;
    static constexpr int SWSD_CODE_DEFAULT = 0;
    static constexpr int SWSD_CODE_NOTSUPPORT_READTIMEOUT = 1;

    /// Until the answer's headers are in, and then for each read of its body; in milliseconds of the Clock.
    static constexpr int SW_HWR_TIMEOUT_MS = 5000;
    static constexpr int SW_WS_TIMEOUT_MS = 10000;

    using LogRecord = Delegate<void(const std::string& msg)>;
    /// `content` is none when no answer could be read; `refusedStatus` is then the status of an answer that came with
    /// an error status, or 0.
    using StreamDownloaded =
        Delegate<void(HttpStream* content, const DownloaderResponseHelper& drHelper, int code, int refusedStatus)>;

    /// Where the request's messages go. Each worker thread has its own, so that they reach its own download.
    static LogRecord& logRecord();

    /// Asks from `startPos` on when that is above 0, and returns once `downloaded` has returned; the answer is closed
    /// then. A stop ends it promptly, without a call.
    static void Start(const std::string& url, const StreamDownloaded& downloaded, int64_t startPos,
                      std::stop_token stop);
    static void OPLogRecord(const std::string& msg);

    /// The URL as the log shows it: a user name and password in front of the host become "***", since the log is
    /// read and sent on by others.
    static std::string LoggedUrl(std::string_view url);
};

} // namespace Vesk
