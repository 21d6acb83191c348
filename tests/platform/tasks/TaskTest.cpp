#include "platform/device/Application.h"
#include "platform/device/Time.h"
#include "platform/io/File.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "platform/tasks/Workers.h"
#include "platform/web/WebRequest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace Vesk {
namespace {

struct Runner : Component {
    Routine NoteAfter(Wait wait) {
        co_await wait;
        frames.push_back(Time::frameCount() - firstFrame);
    }

    Routine DestroySelf() {
        const ScopeExit note([this] { frames.push_back(-1); });
        co_await NextFrame();
        DestroyImmediate(sceneObject());
        frames.push_back(1);
        co_await NextFrame();
        frames.push_back(2);
    }

    std::vector<int> frames;
    /// Frames count from the runner's making, and not from the program's start.
    const int firstFrame = Time::frameCount();
};

Ref<Runner> NewRunner() {
    return SceneObject::Create()->AddComponent<Runner>();
}

TEST(Task, EachWaitEndsInItsFrame) {
    Time::setTimeScale(0.5f);
    const auto helper = NewRunner();
    const std::pair<Wait, int> cases[] = {
        {NextFrame(), 1},
        {EndOfFrame(), 1},
        {WaitSeconds{0}, 1},
        {Routine(), 1},
        {WaitSeconds{0.5f}, 10},
        {WaitRealSeconds{0.5f}, 5},
        {AsyncOperation::Defer([] {}), 1},
        {[]() -> Routine { co_return; }(), 0},
        {helper->NoteAfter(WaitRealSeconds{0.3f}), 3},
        {helper->StartCoroutine(helper->NoteAfter(WaitRealSeconds{0.4f})), 4},
    };
    std::vector<Ref<Runner>> runners;
    for (const auto& [wait, frame] : cases)
        runners.emplace_back(NewRunner())->StartCoroutine(runners.back()->NoteAfter(wait));
    StepFrames(12, 0.1f);
    for (size_t i = 0; i < runners.size(); ++i)
        EXPECT_EQ(runners[i]->frames, std::vector{cases[i].second}) << "case " << i;
}

TEST(Task, StoppedFromInsideRunsToItsNextWaitAndDestroysItsLocals) {
    const auto runner = NewRunner();
    runner->StartCoroutine(runner->NoteAfter(runner->DestroySelf()));
    StepFrames(3);
    EXPECT_EQ(runner->frames, (std::vector{1, -1}));
    EXPECT_EQ(runner->HolderCount(), 1);
}

TEST(Task, StopsWithItsObjectButNotWithItsComponent) {
    const auto disabled = NewRunner();
    const auto deactivated = NewRunner();
    for (const auto& runner : {disabled, deactivated})
        runner->StartCoroutine(runner->NoteAfter(NextFrame()));
    disabled->setEnabled(false);
    deactivated->sceneObject()->SetActive(false);
    deactivated->sceneObject()->SetActive(true);
    StepFrames();
    EXPECT_EQ(disabled->frames.size(), 1u);
    EXPECT_TRUE(deactivated->frames.empty());
}

TEST(Task, AnErrorInANestedRoutineEndsTheTask) {
    const Testing::LogCapture log;
    const auto runner = NewRunner();
    const Ref<Task> task = runner->StartCoroutine(runner->NoteAfter([]() -> Routine {
        co_await NextFrame();
        throw Error("broken");
    }()));
    StepFrames(2);
    EXPECT_FALSE(task->isRunning());
    EXPECT_TRUE(runner->frames.empty());
    EXPECT_EQ(log.Count("broken"), 1);
}

TEST(WorkersThreadTest, HandResultsToTheMainThread) {
    int sum = 0;
    for (int i = 1; i <= 100; ++i)
        Workers::Run([&sum, i] { PostToMainThread([&sum, i] { sum += i; }); });
    RunUntil([&] { return sum == 5050; });
    EXPECT_THROW(Workers::Run([] { throw Error("broken"); }).get(), Error);
}

TEST(WorkersThreadTest, AQuitDropsTheJobsQueuedWhileItStopsTheWorkers) {
    // A job under way at quit that queues another, and waits for it, until one is refused: a stopped worker that took
    // them would keep the quit waiting for good, and one started for them would outlive it.
    std::atomic<bool> isQuitting = false;
    std::atomic<bool> hasStarted = false;
    auto queuer = Workers::Run([&] {
        hasStarted = true;
        while (!isQuitting)
            std::this_thread::yield();
        // Bounded, so that a pool that never refuses fails the test rather than hangs it.
        for (int ran = 0; ran < 100'000; ++ran) {
            auto nested = Workers::Run([] { return 1; });
            nested.wait();
            try {
                nested.get();
            } catch (const std::future_error&) {
                return true;
            }
        }
        return false;
    });
    while (!hasStarted)
        std::this_thread::yield();
    isQuitting = true;
    FrameLoop::Quit();
    ASSERT_TRUE(IsReady(queuer));
    EXPECT_TRUE(queuer.get()) << "every job queued during the quit ran";
    // The workers come back after the quit.
    EXPECT_EQ(Workers::Run([] { return 2; }).get(), 2);
}

TEST(WorkersThreadTest, AQuitLetsGoOfAJobThatDoesNotEnd) {
    // As a read from storage that has stalled: the job ends only when the test lets it.
    struct Blocked {
        std::mutex lock;
        std::condition_variable changed;
        bool hasStarted = false, isReleased = false, hasQuit = false;
        void Set(bool Blocked::*flag) {
            std::scoped_lock hold(lock);
            this->*flag = true;
            changed.notify_all();
        }
    };
    const auto blocked = std::make_shared<Blocked>();
    auto stuck = Workers::Run([blocked] {
        blocked->Set(&Blocked::hasStarted);
        std::unique_lock hold(blocked->lock);
        blocked->changed.wait(hold, [&] { return blocked->isReleased; });
        return 1;
    });
    {
        std::unique_lock hold(blocked->lock);
        blocked->changed.wait(hold, [&] { return blocked->hasStarted; });
    }
    // A quit that waits for the job is let through in the end, so that the test fails rather than hangs.
    std::thread guard([blocked] {
        std::unique_lock hold(blocked->lock);
        if (!blocked->changed.wait_for(hold, std::chrono::minutes(1), [&] { return blocked->hasQuit; }))
            blocked->isReleased = true;
        blocked->changed.notify_all();
    });
    Testing::LogCapture log;
    FrameLoop::Quit();
    blocked->Set(&Blocked::hasQuit);
    guard.join();
    EXPECT_FALSE(IsReady(stuck)) << "the quit waited for the job";
    EXPECT_EQ(log.Count("did not end at the quit"), 1);

    blocked->Set(&Blocked::isReleased);
    EXPECT_EQ(stuck.get(), 1);
    EXPECT_EQ(Workers::Run([] { return 2; }).get(), 2);
}

TEST(WorkersThreadTest, TheQuitsOwnCallbacksLeaveNothingForAfterIt) {
    // A request under way at quit is aborted there, and its listener queues a job and posts a callback: the job must
    // not run on a worker started after the quit, nor the callback in a frame after it.
    const std::string file = Application::persistentDataPath() + "/file.txt";
    WriteFileAtomically(file, AsBytes("text"));
    std::future<int> job;
    bool hasPostedRun = false;
    const Ref<WebRequest> request = WebRequest::Get(file)->Send();
    request->completed += [&](const Ref<AsyncOperation>&) {
        job = Workers::Run([] { return 1; });
        PostToMainThread([&] { hasPostedRun = true; });
    };
    FrameLoop::Quit();
    ASSERT_TRUE(request->isDone() && job.valid());
    EXPECT_TRUE(IsReady(job));
    StepFrames(1);
    EXPECT_FALSE(hasPostedRun);
}

} // namespace
} // namespace Vesk
