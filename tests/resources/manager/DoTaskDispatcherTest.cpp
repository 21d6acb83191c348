#include "resources/manager/DoTaskDispatcher.h"

#include "platform/object/Format.h"
#include "resources/manager/ResCachePool.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {

struct DispatchProbe {
    static void PushTaskWithoutRequest(LoadTaskBatch& batch) {
        batch._taskFlow[0].push_back(std::make_shared<LoadTaskBatch::TaskState>());
    }
    static size_t QueueLength(const LoadTaskBatch& batch, LoadPriority priority) {
        return batch._taskFlow[static_cast<size_t>(priority)].size();
    }
    static bool IsInLoad(const DoTaskDispatcher& dispatcher, size_t slot) {
        return dispatcher._brLoaders[slot].isInLoad;
    }
    static const std::optional<std::string>& PathOf(const DoTaskDispatcher& dispatcher, size_t slot) {
        return dispatcher._brLoaders[slot].inLoadResPath;
    }
    /// A slot that names a path though it is not loading, and the end of that path's load.
    static void FreeIdleSlotNamed(DoTaskDispatcher& dispatcher, const std::string& path) {
        dispatcher._brLoaders[0].inLoadResPath = path;
        dispatcher.FreeSlot({.resPath = path});
    }
};

namespace Testing {
namespace {

/// A caller that counts how many of its kind are alive.
struct Row final : Object {
    static inline int alive = 0;
    Row() { ++alive; }
    ~Row() override { --alive; }
    void OnLoaded(const LoadResult&) {}
};

// No request can make either state, so the probe makes them, to see that the dispatcher says so and holds no slot.
TEST(DoTaskDispatcherTest, ATaskWithoutARequestOrAnIdleSlotThatNamesAPathIsReported) {
    LogCapture log;
    LoadTaskBatch batch;
    const auto pool = New<ResCachePool>();
    DoTaskDispatcher dispatcher(batch, *pool);

    DispatchProbe::PushTaskWithoutRequest(batch);
    dispatcher.Update();
    EXPECT_EQ(log.Count("Assert task has a request #"), 1);
    EXPECT_FALSE(DispatchProbe::IsInLoad(dispatcher, 0));
    EXPECT_FALSE(DispatchProbe::PathOf(dispatcher, 0));

    DispatchProbe::FreeIdleSlotNamed(dispatcher, "ui/a.prefab");
    EXPECT_EQ(log.Count("Assert ui/a.prefab TaskOnLoad brLoader not in load #"), 1);
    EXPECT_FALSE(DispatchProbe::IsInLoad(dispatcher, 0));
    EXPECT_FALSE(DispatchProbe::PathOf(dispatcher, 0));
}

// Withdrawn tasks wait in their queue until their turn, which busy slots and tasks of a higher priority can hold back
// for as long as they last: each kept the caller that withdrew it, and the queue grew by one at each withdrawal.
TEST(DoTaskDispatcherTest, WithdrawnTasksLetGoOfTheirCallersAndDoNotPileUpBehindAQueueThatDoesNotMove) {
    LoadTaskBatch batch;
    const auto request = [](const std::string& path, LoadFinished onLoaded) {
        Ref<LoadParam> low = LoadParam::ABLoadParam(path, std::move(onLoaded));
        low->loadPrior = LoadPriority::Low;
        return low;
    };
    batch.PushTask(request("ui/kept.ab", nullptr), false);
    for (int i = 0; i < 1000; ++i) {
        const auto row = New<Row>();
        const std::string path = Format("ui/row{0}.ab", i % 10);
        batch.PushTask(request(path, {row, &Row::OnLoaded}), false);
        EXPECT_EQ(batch.CancelTask(path, {row, &Row::OnLoaded}), 1);
    }
    EXPECT_EQ(Row::alive, 0);
    EXPECT_LE(DispatchProbe::QueueLength(batch, LoadPriority::Low), 3);

    const auto next = batch.PopTask();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->loadParam->resPath, "ui/kept.ab");
    EXPECT_FALSE(batch.PopTask());
    EXPECT_EQ(DispatchProbe::QueueLength(batch, LoadPriority::Low), 0);
}

} // namespace
} // namespace Testing
} // namespace Vesk
