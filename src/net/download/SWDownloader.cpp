/*
 * Repeats a request, waiting between tries, until one brings content or the tries run out, and
 * reports only that last outcome.
 */
#include "net/download/SWDownloader.h"

#include "platform/net/Waiting.h"
#include "platform/web/HttpStream.h"

namespace Vesk {

void SWDownloader::Start(std::stop_token stop) {
    while (_downloaded && !stop.stop_requested()) {
        bool isLast = false;
        const SWSinDownloader::StreamDownloaded attempt = [&](HttpStream* content, const DownloaderResponseHelper& info,
                                                              int code, int refusedStatus) {
            if (!content && refusedStatus == 416 && onRangeRefused)
                onRangeRefused();
            // With two tries left, one failure leaves 1 and is retried; the next leaves 0 and is
            // reported.
            isLast = content || --_downloadTime <= 0;
            if (isLast)
                std::exchange(_downloaded, {})(content, info, code, refusedStatus);
        };
        // Reads startPos anew for each try, since onRangeRefused may have moved it.
        SWSinDownloader::Start(_url, attempt, startPos, stop);
        if (isLast || stop.stop_requested())
            return;
        if (!SleepFor(stop, _retryWaitTime / 1000.0))
            return;
    }
}

} // namespace Vesk
