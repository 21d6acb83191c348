#include "battle/appearance/WarningPro.h"

#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(WarningProTest, ReportsProgressAndEndsOnce) {
    const Ref<WarningPro> warning = SceneObject::Create("warning")->AddComponent<WarningPro>();
    std::vector<float> shares;
    int done = 0;
    warning->Warning(
        1, [&](float share) { shares.push_back(share); }, [&] { ++done; });
    StepFrames(6, 0.25f);
    EXPECT_EQ(shares, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(done, 1);

    warning->Warning(
        0, [&](float share) { shares.push_back(share); }, [&] { ++done; });
    StepFrames(1, 0.25f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(shares.size(), 3u);
}

TEST(WarningProTest, DisablingDropsTheCallbacks) {
    const Ref<WarningPro> warning = SceneObject::Create("warning")->AddComponent<WarningPro>();
    int calls = 0;
    warning->Warning(
        1, [&](float) { ++calls; }, [&] { ++calls; });
    StepFrames(1, 0.25f);
    warning->setEnabled(false);
    warning->setEnabled(true);
    StepFrames(8, 0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(warning->active);
}

} // namespace
} // namespace Vesk
