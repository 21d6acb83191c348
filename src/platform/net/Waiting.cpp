#include "platform/net/Waiting.h"

#include "platform/device/Clock.h"
#include "platform/object/ScopeExit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Vesk {

namespace {
std::atomic<int> sleeping = 0;
}

bool SleepFor(std::stop_token stop, double seconds) {
    return SleepFor(stop, seconds, {});
}

bool SleepFor(std::stop_token stop, double seconds, const std::function<bool()>& isOver) {
    // The clock may be frozen and moved by another thread, which no condition can announce; so look at it often.
    constexpr double longestNap = 0.005;
    const double end = Clock::Seconds() + seconds;
    ++sleeping;
    const ScopeExit awake([] { --sleeping; });
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
        const double left = end - Clock::Seconds();
        if (left <= 0 || (isOver && isOver()))
            return true;
        stopped.wait_for(lock, stop, std::chrono::duration<double>(std::min(left, longestNap)), [] { return false; });
    }
    return false;
}

int SleepingThreads() {
    return sleeping;
}

} // namespace Vesk
