#include "resources/manager/DoTaskDispatcher.h"

#include "resources/manager/ResCachePool.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {

struct DispatchProbe {
    static void PushTaskWithoutRequest(LoadTaskBatch& batch) {
        batch._taskFlow[0].push_back(std::make_shared<LoadTaskBatch::TaskState>());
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

} // namespace
} // namespace Testing
} // namespace Vesk
