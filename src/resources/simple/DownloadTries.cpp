#include "resources/simple/DownloadTries.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Clock.h"

namespace Vesk {

Routine DownloadTries::Run() {
    for (int number = 1;; ++number) {
        co_await RunTry(number);
        if (!request)
            co_return;
        if (hasSucceeded) {
            ZLogger::Info("{0}: download successful ({1})", number, request->url());
            co_return;
        }

        // The log and the caller's last callback read the failure off the request, which aborting would replace.
        ZLogger::Warning("[{3}] [{0}]: download failed ({1})-({2})", number, request->url(), request->error(), owner);
        if (number >= maxTries)
            co_return;
        request->Dispose();
        ZLogger::Info("Download wait begin");
        co_await WaitRealSeconds{pauseBetweenTries};
        ZLogger::Info("Download wait end");
    }
}

Routine DownloadTries::RunTry(int number) {
    // One that cannot be made, for a header that cannot be sent, would not be made by a later try either.
    try {
        request = createRequest();
    } catch (const std::exception& error) {
        ZLogger::Error("[{0}] [{1}]: the request cannot be made ({2})", owner, number, error);
        request = nullptr;
        co_return;
    }
    ZLogger::Info("[{0}]: begin download ({1})", number, request->url());
    request->Send();

    // What goes out counts as well as what comes back: on a slow link a large form would otherwise fail every try
    // while it was still being sent.
    const auto moved = [&] { return request->transferredBytes() + request->downloadedBytes(); };
    int64_t transferred = 0;
    double movedAt = Clock::Seconds();
    while (!request->isDone()) {
        // An error status fails the try as soon as its headers are in, whatever its body does.
        if (request->hasFailed())
            co_return;
        if (onProgress)
            onProgress(static_cast<float>(request->downloadProgress()));
        if (const int64_t now = moved(); std::exchange(transferred, now) != now) {
            movedAt = Clock::Seconds();
        } else if (Clock::Seconds() - movedAt >= stallLimit) {
            ZLogger::Warning("[{0}]: download timeout ({1})", number, request->url());
            // Ended here, so that the log and the caller learn why, and the caller sees a request that failed.
            request->AbortWith("Request timeout");
            co_return;
        }
        co_await NextFrame();
    }
    hasSucceeded = !request->hasFailed();
}

} // namespace Vesk
