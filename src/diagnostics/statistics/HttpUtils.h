#pragma once

#include "platform/object/Delegate.h"

#include <string>

namespace Vesk {

/// A GET whose answer goes to a callback, on the main thread, early in the frame after it came. The transfer itself
/// runs off it; one that is still under way at the quit is aborted and calls back nothing.
class SCRIPT_CLASS("PerformanceStatic") HttpUtils {
public:
    /// In milliseconds, for the whole request and for a time without traffic.
    static inline int TIMEOUT = 60000;
    /// At most this many requests are under way at once; later ones wait their turn, at most `MostWaiting` of them,
    /// the oldest dropped first with an error logged.
    static constexpr size_t MostUnderWay = 32;
    static constexpr size_t MostWaiting = 1000;
    /// A longer answer fails as one that did not come whole: a collector that sends without end would otherwise fill
    /// the memory before the time-out.
    static constexpr int64_t MostAnswerBytes = 64 * 1024;
    /// The status given when the request cannot even be made.
    static constexpr int NotAcceptable = 406;

    using OnDone = Delegate<void(const std::string& body)>;
    using OnFail = Delegate<void(int status)>;

    /// A status other than 200 calls `onFail`; a transfer that brings no answer at all is only logged.
    PATCHABLE static void Get(const std::string& url, OnDone onDone, OnFail onFail);

    /// Requests that have not ended yet, under way or waiting.
    NO_SCRIPT static size_t PendingCount();
};

} // namespace Vesk
