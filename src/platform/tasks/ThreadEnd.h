#pragma once

#include <condition_variable>
#include <mutex>

namespace Vesk {

/// What a thread of its own says as its last act, so that whoever ends it can wait a while for that, then join it, or
/// let it go when it does not come in time. Any thread may use it.
class ThreadEnd {
public:
    /// The thread's last call.
    void Mark();
    /// Whether the thread has said so, or does within that many milliseconds of real time.
    bool WaitFor(int milliseconds);

private:
    std::mutex _lock;
    std::condition_variable _ended;
    bool _hasEnded = false;
};

} // namespace Vesk
