#include "platform/tasks/Workers.h"

#include "platform/object/Console.h"
#include "platform/object/TakeFirst.h"
#include "platform/tasks/FrameHook.h"
#include "platform/tasks/ThreadEnd.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

namespace Vesk {
namespace {

constexpr size_t WorkerCount = 3;
/// How long a quit waits for the jobs under way. A read from storage that stalls may never return, and the quit would
/// wait for it for good.
constexpr std::chrono::milliseconds LongestQuitWait{2000};

struct Worker {
    std::jthread thread;
    std::shared_ptr<ThreadEnd> end;
};

const std::thread::id mainThread = std::this_thread::get_id();

std::mutex mutex;
std::condition_variable_any jobAdded;
std::deque<Action> jobs;
std::vector<Worker> threads;
std::vector<Action> posted;
/// While the workers stop, a job that comes is dropped as those that have not begun are: else a thread that keeps
/// queueing, or a job that queues another as it ends, would keep a stopped worker busy, or start one after the quit.
bool isStopping = false;

void Work(std::stop_token stop) {
    for (;;) {
        std::unique_lock lock(mutex);
        if (!jobAdded.wait(lock, stop, [] { return !jobs.empty(); }))
            return;
        const Action job = TakeFirst(jobs);
        lock.unlock();
        job();
        // A worker that a quit has let go touches nothing shared once its job is done: the process may be ending.
        if (stop.stop_requested())
            return;
    }
}

/// Empties a list under the lock, so that its entries run and die outside it.
template <class T>
T Take(T& shared) {
    std::scoped_lock lock(mutex);
    return std::exchange(shared, {});
}

void RunPosted() {
    for (const Action& callback : Take(posted))
        Guarded(callback);
}

const FrameHook runHook(FramePhase::Operations, RunPosted);

} // namespace

void Workers::Stop() {
    std::deque<Action> dropped;
    std::vector<Worker> stopped;
    {
        std::scoped_lock lock(mutex);
        isStopping = true;
        dropped = std::exchange(jobs, {});
        stopped = std::exchange(threads, {});
    }
    // Outside the lock: a dropped job's captures, and the jobs under way, may queue more.
    dropped.clear();
    for (Worker& worker : stopped)
        worker.thread.request_stop();
    const auto deadline = std::chrono::steady_clock::now() + LongestQuitWait;
    for (Worker& worker : stopped) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (worker.end->WaitFor(static_cast<int>(std::max<int64_t>(left.count(), 0)))) {
            worker.thread.join();
            continue;
        }
        // It holds only its job, whose future stays unready until the job ends, if ever.
        Console::LogWarning("A worker's job did not end at the quit, and is left to itself");
        worker.thread.detach();
    }
    {
        std::scoped_lock lock(mutex);
        isStopping = false;
    }
    Take(posted);
}

void Workers::Enqueue(Action job) {
    // A dropped job breaks its future, and its captures die after the lock is let go.
    Action dropped;
    std::scoped_lock lock(mutex);
    if (isStopping) {
        dropped = std::move(job);
        return;
    }
    jobs.push_back(std::move(job));
    if (threads.size() < WorkerCount) {
        auto end = std::make_shared<ThreadEnd>();
        threads.push_back({std::jthread([end](std::stop_token stop) {
                               Work(stop);
                               end->Mark();
                           }),
                           end});
    }
    jobAdded.notify_one();
}

bool IsMainThread() {
    return std::this_thread::get_id() == mainThread;
}

void PostToMainThread(Action callback) {
    std::scoped_lock lock(mutex);
    posted.push_back(std::move(callback));
}

} // namespace Vesk
