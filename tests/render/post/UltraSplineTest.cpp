#include "render/post/UltraSpline.h"

#include "platform/device/Time.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

Ref<AnimationCurve> Curve(std::vector<Keyframe> keys) {
    return New<AnimationCurve>(std::move(keys));
}

TEST(UltraSplineTest, SamplesCoverZeroToJustBelowOne) {
    const Ref<UltraSpline> empty = New<UltraSpline>(Curve({}), 0.25f, false, Vector2(1, 1));
    empty->Cache(0);
    for (const float sample : empty->cachedData)
        EXPECT_FLOAT_EQ(sample, 0.25f);

    const Ref<UltraSpline> line = New<UltraSpline>(Curve({{0, 0, 1, 1}, {1, 1, 1, 1}}), 0, false, Vector2(1, 1));
    line->Cache(0);
    EXPECT_FLOAT_EQ(line->cachedData[0], 0);
    EXPECT_NEAR(line->cachedData[127], 127.0f / 128, 1e-5f);
}

TEST(UltraSplineTest, ALoopingCurveWrapsOnlyWithTwoKeysOrMore) {
    // Two keys of value 1 at 0.25 and 0.75: wrapped, the ends stay at 1; clamped, they would too, so the single-key
    // curve below shows that one key does not wrap.
    const Ref<UltraSpline> single = New<UltraSpline>(Curve({{0.5f, 0.3f}}), 0, true, Vector2(1, 0));
    single->Cache(0);
    EXPECT_FLOAT_EQ(single->cachedData[0], 0.3f);

    const Ref<UltraSpline> hue = New<UltraSpline>(Curve({{0.2f, 0}, {0.8f, 1}}), 0, true, Vector2(1, 0));
    hue->Cache(0);
    // Past the last key the curve heads back towards the first key's value, moved one range on.
    EXPECT_LT(hue->cachedData[127], 1.0f);
    EXPECT_GT(hue->cachedData[0], 0.0f);
}

// Content fills a spline's fields itself, and one that leaves the range out wraps as every grading curve does, over
// its bounds 0 to 1.
TEST(UltraSplineTest, ALoopingCurveFromContentWithoutItsRangeWrapsOverOne) {
    const Ref<UltraSpline> expected =
        New<UltraSpline>(Curve({{0, 0.45f}, {0.5f, 0.6f}, {1, 0.55f}}), 0.5f, true, Vector2(0, 1));
    expected->Cache(0);
    const Ref<UltraSpline> content = New<UltraSpline>();
    content->curve = Curve({{0, 0.45f}, {0.5f, 0.6f}, {1, 0.55f}});
    content->loop = true;
    content->zeroValue = 0.5f;
    content->Cache(0);
    for (size_t at = 0; at < UltraSpline::kPrecision; at += 7)
        ASSERT_FLOAT_EQ(content->cachedData[at], expected->cachedData[at]) << "sample " << at;
}

TEST(UltraSplineTest, KeysOutOfOrderSampleAsTheSameKeysInOrder) {
    const std::vector<Keyframe> ordered = {{0.1f, 0.2f, 0, 1}, {0.4f, 0.9f, 1, -1}, {0.7f, 0.1f}, {0.95f, 0.6f}};
    const std::vector<std::vector<Keyframe>> shuffles = {
        {ordered[3], ordered[2], ordered[1], ordered[0]},
        {ordered[1], ordered[0], ordered[3], ordered[2]},
        {ordered[2], ordered[0], ordered[1], ordered[3]},
    };
    for (const bool loop : {false, true}) {
        const Ref<UltraSpline> expected = New<UltraSpline>(Curve(ordered), 0, loop, Vector2(1, 0));
        expected->Cache(0);
        for (size_t i = 0; i < shuffles.size(); ++i) {
            // Content read from a file lists its keys as the file does.
            const Ref<AnimationCurve> content = New<AnimationCurve>();
            content->keys = shuffles[i];
            const Ref<UltraSpline> spline = New<UltraSpline>(content, 0, loop, Vector2(1, 0));
            spline->Cache(0);
            for (size_t at = 0; at < UltraSpline::kPrecision; at += 9)
                ASSERT_FLOAT_EQ(spline->cachedData[at], expected->cachedData[at])
                    << (loop ? "looping" : "plain") << " shuffle " << i << " sample " << at;
            // The content's own curve is left as it was given.
            EXPECT_FLOAT_EQ(content->keys[0].time, shuffles[i][0].time);
        }
    }
}

TEST(UltraSplineTest, BlendingLeavesTheSplinesItReadsAsTheyWere) {
    // The live parameter starts from the defaults' spline and blends towards one target after another, as volumes do
    // in a frame; a later target that is the defaults pulls the blend back towards them.
    struct Step {
        bool towardsHigh;
        float t;
    };
    struct Case {
        std::vector<Step> steps;
        float expected;
    };
    const Case cases[] = {{{{true, 0.25f}}, 0.25f},
                          {{{true, 0.25f}, {false, 1}}, 0},
                          {{{true, 1}, {false, 0.5f}}, 0.5f},
                          {{{false, 1}, {true, 0.5f}, {true, 0.5f}}, 0.75f}};
    for (const Case& test : cases) {
        const Ref<UltraSpline> low = New<UltraSpline>(Curve({}), 0, false, Vector2(1, 1));
        const Ref<UltraSpline> high = New<UltraSpline>(Curve({}), 1, false, Vector2(1, 1));
        SplineParameter live;
        const SplineParameter defaults(low);
        const SplineParameter target(high);
        live.SetValue(defaults);
        EXPECT_EQ(live.value, low);
        for (const Step& step : test.steps)
            live.Interp(live, step.towardsHigh ? target : defaults, step.t);
        EXPECT_FLOAT_EQ(live.value->cachedData[64], test.expected) << test.steps.size() << " steps";
        EXPECT_FLOAT_EQ(low->cachedData[64], 0);
        EXPECT_FLOAT_EQ(high->cachedData[64], 1);
        // Sampling again in the same frame keeps the blend.
        live.value->Cache(Time::frameCount());
        EXPECT_FLOAT_EQ(live.value->cachedData[64], test.expected);
    }

    // Without a spline on either side the blend is a switch.
    SplineParameter live(New<UltraSpline>(Curve({}), 0, false, Vector2(1, 1)));
    live.Interp(live, SplineParameter(), 0.5f);
    EXPECT_FALSE(live.value);
}

TEST(UltraSplineTest, ParametersHashByTheirCurveAndReadOnlyTheirOwnType) {
    const Ref<AnimationCurve> curve = Curve({{0, 0}});
    const Ref<UltraSpline> first = New<UltraSpline>(curve, 0, false, Vector2(1, 1));
    const Ref<UltraSpline> second = New<UltraSpline>(curve, 1, true, Vector2(0, 1));
    EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
    EXPECT_EQ(SplineParameter(first).GetHash(), SplineParameter(second).GetHash());
    EXPECT_NE(SplineParameter(first).GetHash(), SplineParameter(New<UltraSpline>()).GetHash());

    const FloatParameter strength(0.5f);
    const UltraParameterOverride& any = strength;
    EXPECT_FLOAT_EQ(any.GetValue<float>(), 0.5f);
    EXPECT_THROW(any.GetValue<int32_t>(), ArgumentError);
}

TEST(ParameterTest, AnIntegerBlendsInFloatAndTruncatesTowardZero) {
    struct Case {
        int32_t from, to;
        float t;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 3, 0.5f, 1},
        {0, -3, 0.5f, -1},
        // Scripts reach the blend, with values whose difference no 32-bit integer holds.
        {INT32_MIN, INT32_MAX, 0.5f, 0},
        // A factor that is not a number keeps where the blend starts, as the switch rule does.
        {4, 9, std::numeric_limits<float>::quiet_NaN(), 4},
    };
    for (const Case& c : cases) {
        IntParameter parameter;
        parameter.Interp(c.from, c.to, c.t);
        EXPECT_EQ(parameter.value, c.expected) << c.from << " " << c.to << " " << c.t;
    }
}

} // namespace
} // namespace Vesk
