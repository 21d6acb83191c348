#include "platform/animation/SkeletonAnimationState.h"

#include "platform/object/Error.h"

#include <gtest/gtest.h>

#include <climits>

namespace Vesk {

namespace {

// Scripts name the track, so one far out must cost no more than the first; the lip-sync player takes its track from a
// script's field.
TEST(SkeletonAnimationState, AnyTrackPlaysAndClearsOnItsOwn) {
    SkeletonAnimationState state({"talk", "idle"});
    for (const int track : {INT_MAX, 0, 3})
        EXPECT_EQ(state.SetAnimation(track, track == 0 ? "idle" : "talk", true)->trackIndex(), track);
    EXPECT_EQ(state.GetCurrent(INT_MAX)->animationName(), "talk");
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "idle");
    EXPECT_EQ(state.GetCurrent(1), nullptr);
    EXPECT_EQ(state.GetCurrent(-1), nullptr);

    state.SetEmptyAnimation(3, 0.5f);
    state.Update(0.25f);
    EXPECT_EQ(state.GetCurrent(3)->animationName(), SkeletonAnimationState::EmptyAnimationName);
    state.Update(0.25f);
    EXPECT_EQ(state.GetCurrent(3), nullptr);
    EXPECT_FLOAT_EQ(state.GetCurrent(INT_MAX)->trackTime(), 0.5f);

    state.ClearTrack(INT_MAX);
    state.ClearTrack(7);
    EXPECT_EQ(state.GetCurrent(INT_MAX), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "idle");
    EXPECT_THROW(state.SetAnimation(-1, "talk", true), ArgumentError);
    EXPECT_THROW(state.SetAnimation(1, "run", true), ArgumentError);
}

} // namespace

} // namespace Vesk
