#pragma once

#include "platform/object/Delegate.h"

#include <future>

namespace Vesk {

/// A few shared threads for short jobs that must not hold up a frame, such as reading or hashing a file. What waits on
/// the network or runs for long has a `std::jthread` of its own. A job touches no scene object and no Lua.
class Workers {
public:
    /// The future gives the job's result or rethrows its error. Dropping it does not wait. At quit the jobs that have
    /// not begun are dropped, and so are those queued while the workers stop: their futures hold a broken promise.
    template <class F>
    static auto Run(F job) {
        std::packaged_task<std::invoke_result_t<F>()> task(std::move(job));
        auto future = task.get_future();
        Enqueue(std::move(task));
        return future;
    }

private:
    friend class FrameLoop;

    static void Enqueue(Action job);
    /// At quit, after everything else, for the quit's own callbacks may still queue jobs and post: joins the workers,
    /// letting go of those whose job has not ended within 2 s, and drops the jobs that have not begun and the callbacks
    /// that wait for the main thread.
    static void Stop();
};

/// Whether `get` would return at once.
template <class T>
bool IsReady(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool IsMainThread();

/// Runs a callback on the main thread, early in the next frame. Any thread may call it.
void PostToMainThread(Action callback);

} // namespace Vesk
