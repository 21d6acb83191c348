#include "render/vfx/UltraUITrailRenderer.h"

#include "platform/assets/Resources.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "render/vfx/SimpleEffects.h"
#include "support/Allocations.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Point = UltraUITrailRenderer::Point;

/// A trail on its own object, stepped by hand as the pipeline would, and a camera at z = -10 to build its mesh for.
class UltraUITrailRendererTest : public testing::Test {
protected:
    UltraUITrailRendererTest() {
        trail = SceneObject::Create("Trail")->AddComponent<UltraUITrailRenderer>();
        camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        camera->transform()->setPosition({0, 0, -10});
    }

    /// One frame of the given length, with the object moved to a place first.
    void Step(Vector3 place, float seconds = 0.05f) {
        trail->transform()->setPosition(place);
        StepFrames(1, seconds);
        trail->ExcuteLateUpate();
    }

    static Point At(Vector3 position, float life = 1) {
        return {position, {}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1, 1}, 1, life};
    }

    Ref<UltraUITrailRenderer> trail;
    Ref<Camera> camera;
};

TEST_F(UltraUITrailRendererTest, EmitsAnIntervalApartAndSkipsNearTheSecondNewestPoint) {
    trail->timeInterval = 0.1f;
    trail->minDistance = 1;
    Step({0, 0, 0}); // 0.05 s: too early
    EXPECT_TRUE(trail->points.empty());
    Step({0, 0, 0}); // 0.1 s: the first, without a distance test
    Step({0.1f, 0, 0});
    Step({0.2f, 0, 0}); // the second, also without one
    ASSERT_EQ(trail->points.size(), 2u);
    // The head follows the object.
    EXPECT_EQ(trail->points.back().position, Vector3(0.2f, 0, 0));

    // Within a unit of the second-newest point nothing is emitted, and the waiting time goes on adding up.
    Step({0.5f, 0, 0});
    Step({0.6f, 0, 0});
    EXPECT_EQ(trail->points.size(), 2u);
    Step({1.5f, 0, 0}, 0.01f);
    EXPECT_EQ(trail->points.size(), 3u);
}

TEST_F(UltraUITrailRendererTest, SwitchingEmitOffCutsTheTrailAndItEmptiesAfterItsTime) {
    trail->timeInterval = 0;
    trail->minDistance = 0;
    trail->time = 1;
    for (int i = 0; i < 4; ++i)
        Step({float(i), 0, 0});
    trail->emit = false;
    Step({4, 0, 0});
    const size_t count = trail->points.size();
    EXPECT_TRUE(trail->points.back().discontinuous);
    EXPECT_EQ(trail->points.back().position, Vector3(3, 0, 0));
    trail->emit = true;
    Step({5, 0, 0});
    Step({6, 0, 0});
    EXPECT_EQ(trail->points.size(), count + 2);

    // Two segments: four points before the cut and two after.
    trail->UpdateTrailMesh(camera);
    EXPECT_EQ(trail->vertices().size(), 2u * (count + 2));
    EXPECT_EQ(trail->triangles().size(), 6u * (count - 1 + 1));

    trail->emit = false;
    for (int i = 0; i < 25; ++i)
        Step({6, 0, 0});
    EXPECT_TRUE(trail->points.empty());
    trail->UpdateTrailMesh(camera);
    EXPECT_TRUE(trail->vertices().empty());
}

TEST_F(UltraUITrailRendererTest, FramesOfNoTimeEmitNothingWhateverTheInterval) {
    // A paused game steps frames of no time, in which no point ages: one emitted in each would pile up without end.
    trail->minDistance = 0;
    for (const float interval : {0.0f, -1.0f}) {
        trail->points.clear();
        trail->timeInterval = interval;
        Step({0, 0, 0});
        Step({1, 0, 0});
        const size_t moving = trail->points.size();
        for (int i = 0; i < 50; ++i)
            Step({float(i), 1, 0}, 0);
        EXPECT_EQ(trail->points.size(), moving) << interval;
    }
}

TEST_F(UltraUITrailRendererTest, ExpiredPointsStayWhileTheCurveNeedsThem) {
    trail->emit = false;
    for (const int smoothness : {1, 3}) {
        trail->smoothness = smoothness;
        trail->points = {At({0, 0, 0}, 0.01f), At({1, 0, 0}, 1), At({2, 0, 0}, 1)};
        StepFrames(1, 0.05f);
        trail->ExcuteLateUpate();
        EXPECT_EQ(trail->points.size(), smoothness == 1 ? 2u : 3u) << smoothness;
    }
}

TEST_F(UltraUITrailRendererTest, SmoothingSamplesEveryInterval) {
    trail->smoothness = 4;
    trail->points = {At({0, 0, 0}), At({1, 0, 0}), At({2, 1, 0})};
    const std::vector<Point>& smoothed = trail->GetRenderablePoints(0, 2);
    ASSERT_EQ(smoothed.size(), 9u);
    EXPECT_EQ(smoothed.front().position, Vector3(0, 0, 0));
    EXPECT_EQ(smoothed[4].position, Vector3(1, 0, 0));
    EXPECT_EQ(smoothed.back().position, Vector3(2, 1, 0));
    EXPECT_GT(smoothed[6].position.y, 0);
}

TEST_F(UltraUITrailRendererTest, PhysicsDampsAndFalls) {
    trail->enablePhysics = true;
    trail->points = {At({0, 0, 0})};
    trail->points[0].velocity = {1, 0, 0};
    trail->damping = 1;
    trail->ExcuteFixedUpdate();
    EXPECT_EQ(trail->points[0].velocity, Vector3::zero());

    trail->damping = 0;
    trail->gravity = {0, -9.8f, 0};
    trail->points = {At({0, 0, 0})};
    trail->ExcuteFixedUpdate();
    const float step = Time::fixedDeltaTime();
    EXPECT_NEAR(trail->points[0].velocity.y, -9.8f * step, 1e-5f);
    EXPECT_NEAR(trail->points[0].position.y, -9.8f * step * step, 1e-6f);
}

TEST_F(UltraUITrailRendererTest, PhysicsOnRealTimeKeepsItsPaceInSlowMotion) {
    // At half speed the fixed steps of a real second add up to half a second of game time.
    Time::setTimeScale(0.5f);
    const ScopeExit restore([] { Time::setTimeScale(1); });
    const int steps = static_cast<int>(std::lround(0.5f / Time::fixedDeltaTime()));
    trail->enablePhysics = true;
    trail->damping = 0;
    trail->gravity = {0, -10, 0};
    for (const auto& [timescale, fallSpeed] : {std::pair{Timescale::Normal, 5.0f}, {Timescale::Unscaled, 10.0f}}) {
        trail->timescale = timescale;
        trail->points = {At({0, 0, 0})};
        for (int i = 0; i < steps; ++i)
            trail->ExcuteFixedUpdate();
        EXPECT_NEAR(trail->points[0].velocity.y, -fallSpeed, 1e-3f) << static_cast<int>(timescale);
    }
}

TEST_F(UltraUITrailRendererTest, TwoPointsMakeOneQuad) {
    trail->points = {At({0, 0, 0}), At({1, 0, 0})};
    trail->UpdateTrailMesh(camera);
    ASSERT_EQ(trail->vertices().size(), 4u);
    EXPECT_EQ(trail->triangles(), (std::vector<int>{3, 1, 0, 0, 2, 3}));
    // Facing the camera: the edges lie above and below the line, by the thickness.
    EXPECT_NEAR(std::abs(trail->vertices()[0].y), 0.1f, 1e-5f);
    EXPECT_NEAR(trail->vertices()[0].y, -trail->vertices()[1].y, 1e-5f);

    // Newer on top swaps the across-coordinates of the edges.
    const float across = trail->uvs()[0].y;
    trail->sorting = TrailSorting::NewerOnTop;
    trail->UpdateTrailMesh(camera);
    EXPECT_NE(trail->uvs()[0].y, across);
    EXPECT_FLOAT_EQ(trail->uvs()[0].x, 1);
}

TEST_F(UltraUITrailRendererTest, AWarmRebuildAllocatesNothing) {
    trail->smoothness = 3;
    trail->highQualityCorners = true;
    for (int i = 0; i < 20; ++i)
        trail->points.push_back(At({float(i), float(i % 3), 0}));
    trail->points[8].discontinuous = true;
    trail->UpdateTrailMesh(camera);
    trail->UpdateTrailMesh(camera);
    const int64_t before = Testing::AllocationCount();
    for (int i = 0; i < 10; ++i)
        trail->UpdateTrailMesh(camera);
    EXPECT_EQ(Testing::AllocationCount() - before, 0);
    EXPECT_FALSE(trail->vertices().empty());
}

TEST_F(UltraUITrailRendererTest, SmoothingAndCornerCountsBeyondTheLimitAreTakenAsTheLimit) {
    trail->highQualityCorners = true;
    trail->points = {At({0, 0, 0}), At({1, 0, 0}), At({1, 1, 0})};
    const auto vertices = [&](int smoothness, int cornerRoundness) {
        trail->smoothness = smoothness;
        trail->cornerRoundness = cornerRoundness;
        trail->UpdateTrailMesh(camera);
        for (const int index : trail->triangles())
            EXPECT_LT(index, int(trail->vertices().size()));
        return trail->vertices().size();
    };
    constexpr int limit = UltraUITrailRenderer::kMaxSteps;
    // Two intervals of samples and the last point, two vertices each; or three points with a fan each.
    EXPECT_EQ(vertices(INT32_MAX, 0), 2u * (2 * limit + 1));
    EXPECT_EQ(vertices(limit, 0), 2u * (2 * limit + 1));
    EXPECT_EQ(vertices(1, INT32_MAX), 3u * (2 + limit + 1));
    EXPECT_EQ(vertices(1, limit), 3u * (2 + limit + 1));
    // Every sample has a corner of its own, so a corner's steps stop where samples times steps would pass the limit.
    EXPECT_EQ(vertices(1024, 1024), (2u * 1024 + 1) * (2 + limit / 1024 + 1));
    EXPECT_EQ(vertices(INT32_MAX, INT32_MAX), (2u * limit + 1) * (2 + 1 + 1));
}

TEST_F(UltraUITrailRendererTest, AFrameOfValuesThatAreNotANumberLeavesTheVelocityEstimateWhole) {
    trail->inertia = 1;
    struct Case {
        const char* what;
        float smoothing;
        float x;
    };
    for (const Case test : {Case{"smoothing", NAN, 1}, Case{"place", 0.75f, NAN}}) {
        SCOPED_TRACE(test.what);
        Step({0, 0, 0});
        trail->velocitySmoothing = test.smoothing;
        Step({test.x, 0, 0});
        trail->velocitySmoothing = 0.75f;
        for (int i = 1; i <= 3; ++i)
            Step({float(i), 0, 0});
        EXPECT_TRUE(std::isfinite(trail->velocity().x));
        trail->EmitPoint({});
        EXPECT_TRUE(std::isfinite(trail->points.back().velocity.x));
    }
}

TEST_F(UltraUITrailRendererTest, AWarmupTooLongToCountDownInItsStepsIsRefused) {
    trail->enablePhysics = true;
    struct Case {
        float seconds;
        bool refused;
        bool emits;
    };
    for (const Case test :
         {Case{1e30f, true, false}, Case{INFINITY, true, false}, Case{NAN, false, false}, Case{0.5f, false, true}}) {
        trail->points.clear();
        trail->warmup = test.seconds;
        if (test.refused)
            EXPECT_THROW(trail->Warmup(), ArgumentError) << test.seconds;
        else
            EXPECT_NO_THROW(trail->Warmup()) << test.seconds;
        EXPECT_EQ(!trail->points.empty(), test.emits) << test.seconds;
    }
}

TEST_F(UltraUITrailRendererTest, RoundCornersAddAFanAtEveryPoint) {
    trail->highQualityCorners = true;
    trail->cornerRoundness = 5;
    trail->points = {At({0, 0, 0}), At({1, 0, 0}), At({1, 1, 0})};
    trail->UpdateTrailMesh(camera);
    EXPECT_EQ(trail->vertices().size(), 3u * 8);
    EXPECT_EQ(trail->triangles().size(), 3u * (2 * 3 + 6 * 3) - 2 * 3);
    for (const int index : trail->triangles())
        ASSERT_LT(index, int(trail->vertices().size()));

    // Local alignment has no corners.
    trail->alignment = TrailAlignment::Local;
    trail->UpdateTrailMesh(camera);
    EXPECT_EQ(trail->vertices().size(), 6u);
}

// A curve or gradient is only evaluated right with its keys in the order of their times, which content need not keep:
// the effects take them in that order, and each field out of order is named once.
TEST(EffectContentTest, KeysThatContentListsOutOfOrderAreTakenInOrderAndNamed) {
    const Testing::LogCapture log;
    Testing::Pack({{"builtin.ab/Spark.template", R"({"components": [
        {"$type": "UltraUITrailRenderer", "thicknessOverLenght": {"keys": [[1, 1], [0, 0.2]]},
         "colorOverTime": {"colorKeys": [["#FFFFFF", 1], ["#000000", 0]], "alphaKeys": [[0.5, 1], [1, 0]]},
         "thicknessOverTime": {"keys": [[0, 1], [1, 0]]}},
        {"$type": "SimpleTwinkle", "aniCurve": {"keys": [[1, 1], [0.5, 0], [0, 1]]}}]})"}});
    const Ref<SceneObject> spark = Instantiate(Resources::Load<SceneObject>("Spark"));
    const Ref<UltraUITrailRenderer> trail = spark->GetComponent<UltraUITrailRenderer>();
    EXPECT_FLOAT_EQ(trail->thicknessOverLenght->Evaluate(0.5f), 0.6f);
    EXPECT_FLOAT_EQ(trail->colorOverTime->Evaluate(0.5f).r, 0.5f);
    EXPECT_FLOAT_EQ(trail->colorOverTime->Evaluate(0.5f).a, 0.75f);
    EXPECT_FLOAT_EQ(trail->thicknessOverTime->Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(spark->GetComponent<SimpleTwinkle>()->aniCurve->Evaluate(0.25f), 0.5f);

    EXPECT_EQ(log.lines().size(), 3u);
    for (const char* field : {"thicknessOverLenght", "colorOverTime", "aniCurve"})
        EXPECT_EQ(
            log.Count(Format("Spark (Brenn.Plugins.Extend.{0}) lists the keys of its {1} out of",
                             std::string_view(field) == "aniCurve" ? "SimpleTwinkle" : "UltraUITrailRenderer", field)),
            1)
            << field;
}

} // namespace
} // namespace Vesk
