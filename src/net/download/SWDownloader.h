#pragma once

#include "net/download/SWSinDownloader.h"

namespace Vesk {

/// Up to three tries of one request, 4 seconds apart, on the calling worker thread. Only a try that brings no answer
/// is repeated: once an answer has arrived, whatever happens while it is read is its reader's affair.
class SWDownloader {
public:
    /// Milliseconds between two tries.
    static constexpr int _retryWaitTime = 4000;

    SWDownloader(std::string url, SWSinDownloader::StreamDownloaded downloaded)
        : _url(std::move(url)), _downloaded(std::move(downloaded)) {}

    /// The byte to ask from. A try may change it before the next one.
    int64_t startPos = 0;

    /// Called when an answer refused the range with status 416, before the try counts as failed.
    Action onRangeRefused;

    /// Installs the calling thread's message sink.
    static void SetLogRecord(SWSinDownloader::LogRecord l) { SWSinDownloader::logRecord() = std::move(l); }

    /// Calls back once, with the answer or with none after the last try; a stop ends it without a call.
    void Start(std::stop_token stop);

private:
    std::string _url;
    SWSinDownloader::StreamDownloaded _downloaded;
    int _downloadTime = 3;
};

} // namespace Vesk
