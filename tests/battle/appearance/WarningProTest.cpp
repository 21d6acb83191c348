/*
 * Steps a WarningPro through frames of fixed length and checks what its progress and end callbacks
 * receive, also for a zero duration, a long run and a disabled component.
 */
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
    // The frames at 0.25, 0.5 and 0.75 report a share; the fourth reaches 1 and calls only the end
    // callback. The last two must stay silent.
    StepFrames(6, 0.25f);
    EXPECT_EQ(shares, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(done, 1);

    warning->Warning(
        0, [&](float share) { shares.push_back(share); }, [&] { ++done; });
    // A duration of 0 ends on the first frame and reports no share, so the list keeps its three
    // entries.
    StepFrames(1, 0.25f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(shares.size(), 3u);
}

TEST(WarningProTest, ALongTimerKeepsTheTimeOfItsFrames) {
    const Ref<WarningPro> warning = SceneObject::Create("warning")->AddComponent<WarningPro>();
    float share = 0;
    warning->Warning(8000, [&](float value) { share = value; }, {});
    // Two hours in, where a float has about two thousandths of a second between its values.
    warning->timer = 7000;
    // 600 frames add 10 seconds. In a float, the rounding of each step would add up to more than
    // the tolerance.
    StepFrames(600, 1 / 60.0f);
    EXPECT_NEAR(warning->timer, 7010, 1e-3);
    EXPECT_NEAR(share, 7010 / 8000.0, 1e-6);
}

TEST(WarningProTest, DisablingDropsTheCallbacks) {
    const Ref<WarningPro> warning = SceneObject::Create("warning")->AddComponent<WarningPro>();
    int calls = 0;
    warning->Warning(
        1, [&](float) { ++calls; }, [&] { ++calls; });
    StepFrames(1, 0.25f);
    warning->setEnabled(false);
    warning->setEnabled(true);
    // Enabling again must not resume the timer: the one call counted is the share reported before
    // disabling.
    StepFrames(8, 0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(warning->active);
}

} // namespace
} // namespace Vesk
