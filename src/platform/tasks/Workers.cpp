#include "platform/tasks/Workers.h"

#include "platform/object/Console.h"
#include "platform/object/TakeFirst.h"
#include "platform/tasks/FrameHook.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace Vesk {
namespace {

constexpr size_t WorkerCount = 3;

const std::thread::id mainThread = std::this_thread::get_id();

std::mutex mutex;
std::condition_variable_any jobAdded;
std::deque<Action> jobs;
std::vector<std::jthread> threads;
std::vector<Action> posted;

void Work(std::stop_token stop) {
    for (;;) {
        std::unique_lock lock(mutex);
        if (!jobAdded.wait(lock, stop, [] { return !jobs.empty(); }))
            return;
        const Action job = TakeFirst(jobs);
        lock.unlock();
        job();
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

void StopWorkers() {
    Take(jobs);
    Take(threads);
    Take(posted);
}

const FrameHook runHook(FramePhase::Operations, RunPosted);
const FrameHook quitHook(FramePhase::Quit, StopWorkers);

} // namespace

void Workers::Enqueue(Action job) {
    std::scoped_lock lock(mutex);
    jobs.push_back(std::move(job));
    if (threads.size() < WorkerCount)
        threads.emplace_back(Work);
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
