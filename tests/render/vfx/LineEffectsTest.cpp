/*
 * Steps frames by hand over LineLaser, LineRendererWave and WaveDelayPoint, and compares what they
 * leave in the line renderer or the material with worked values. A test builds its scene objects,
 * sets the effect's fields, calls StepFrames and then reads the result. Effects that grow or ease
 * carry state from frame to frame, so their expected values depend on all the steps taken before.
 * Counts, speeds and types out of range, values that are not numbers and objects that are gone are
 * covered too.
 */
#include "platform/device/Time.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/ManualFrames.h"
#include "render/vfx/LineLaser.h"
#include "render/vfx/LineRendererWave.h"
#include "render/vfx/WaveDelayPoint.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

Ref<Transform> Place(const std::string& name, Vector3 position) {
    const Ref<SceneObject> object = SceneObject::Create(name);
    object->transform()->setPosition(position);
    return object->transform();
}

/// A laser from the origin to (10, 0, 0), on a line with the fallback material.
class LineLaserTest : public testing::Test {
protected:
    LineLaserTest() {
        const Ref<SceneObject> object = SceneObject::Create("Laser");
        line = object->AddComponent<LineRenderer>();
        line->setSharedMaterial(New<Material>());
        // The object is switched off before the laser joins it, so the beam does not run until
        // Start has chosen its type.
        object->SetActive(false);
        laser = object->AddComponent<LineLaser>();
        laser->startTrans = Place("Start", {0, 0, 0});
        laser->targetTrans = Place("Target", {10, 0, 0});
    }

    // The type is set before the object is activated, so the first active frame already draws the
    // wanted beam.
    void Start(LineLaser::LaserType type) {
        laser->type = type;
        laser->sceneObject()->SetActive(true);
    }

    Ref<LineRenderer> line;
    Ref<LineLaser> laser;
};

TEST_F(LineLaserTest, TheStraightBeamGrowsToItsTarget) {
    Start(LineLaser::LaserType::Default);
    StepFrames(1, 0.25f);
    // One step of 0.25 seconds at 3.5 units a second gives 0.875.
    EXPECT_NEAR(laser->positions().at(1).x, 0.875f, 1e-4f);
    // The texture scale follows the length of the frame before.
    EXPECT_FLOAT_EQ(line->sharedMaterial()->GetTextureScale("_MainTex").x, 1);
    StepFrames(1, 0.25f);
    EXPECT_NEAR(line->sharedMaterial()->GetTextureScale("_MainTex").x, 0.875f, 1e-4f);
    // 10 units at 3.5 a second take about 2.86 seconds; the right angles to y and z leave almost nothing there.
    StepFrames(9, 0.25f);
    // The steps so far are 1 + 1 + 9 = 11, or 2.75 seconds, which puts the tip at 9.625, still
    // short of the target.
    EXPECT_NEAR(laser->positions().at(1).x, 3.5f * 2.75f, 1e-3f);
    EXPECT_NEAR(laser->positions().at(1).y, 0, 1e-5f);
    StepFrames(1, 0.25f);
    // The twelfth step would carry the tip to 10.5. The exact comparison shows that it stops on
    // the target instead of running past it.
    EXPECT_EQ(laser->positions().at(1), Vector3(10, 0, 0));
    StepFrames(4, 0.25f);
    EXPECT_EQ(line->GetPosition(1), Vector3(10, 0, 0));

    // Without a target the line hides and starts over.
    laser->targetTrans = nullptr;
    StepFrames();
    EXPECT_FALSE(line->enabled());
}

TEST_F(LineLaserTest, ATypeThatDoesNotExistShowsNoBeamAndIsNamedOnce) {
    const Testing::LogCapture log;
    Start(LineLaser::LaserType(3));
    StepFrames(3, 0.25f);
    EXPECT_FALSE(line->enabled());
    // Three frames ran with the bad type, so a single line shows that the message is not repeated
    // each frame.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count("Laser (Brenn.Plugins.Extend.LineLaser) draws a beam of type 3"), 1);
}

TEST_F(LineLaserTest, AGrowingBeamOfASpeedBelowZeroShowsNoneAndIsNamedOnce) {
    const Testing::LogCapture log;
    for (const float speed : {-3.5f, -0.001f}) {
        SCOPED_TRACE(speed);
        laser->moveSpeed = speed;
        Start(LineLaser::LaserType::Default);
        // Taken as it came, the beam ran from its start away from its target for seconds, then leapt onto it.
        StepFrames(3, 0.25f);
        EXPECT_FALSE(line->enabled());
        // Switching the object off lets the next Start activate it again. The one line counted
        // after the loop therefore covers both speeds and both activations.
        laser->sceneObject()->SetActive(false);
    }
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count("Laser (Brenn.Plugins.Extend.LineLaser) grows its beam at a speed below 0"), 1);
    // A beam that does not grow has no use for its speed.
    laser->isNeedMove = false;
    Start(LineLaser::LaserType::Default);
    StepFrames(1, 0.25f);
    EXPECT_TRUE(line->enabled());
    EXPECT_EQ(laser->positions().at(1), Vector3(10, 0, 0));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LineLaserTest, LightningSplitsUntilItsDetailOrItsDepth) {
    Start(LineLaser::LaserType::Lighting);
    StepFrames();
    // Each level of splitting doubles the segments, so a depth of n gives 2^n + 1 points: 5 points
    // are two levels, and the 2 points below are a beam that was not split at all.
    EXPECT_EQ(laser->positions().size(), 5u);
    laser->displacement = 0.5f;
    StepFrames();
    EXPECT_EQ(laser->positions().size(), 2u);
    // A detail of zero would never stop splitting.
    laser->detail = 0;
    StepFrames();
    EXPECT_EQ(laser->positions().size(), (1u << LineLaser::kMaxLightningDepth) + 1);
    EXPECT_EQ(line->positionCount(), int(laser->positions().size()));

    // Frozen while the game is paused.
    laser->detail = 1;
    // With the detail back at 1 and the displacement still 0.5, a running frame would give 2
    // points again. Keeping the large count shows that the paused frame did not rebuild the beam.
    // The time scale is global, so it has to return to 1 for the tests that follow.
    Time::setTimeScale(0);
    StepFrames();
    Time::setTimeScale(1);
    EXPECT_EQ(laser->positions().size(), (1u << LineLaser::kMaxLightningDepth) + 1);
}

TEST_F(LineLaserTest, ArcsHaveTheirStepsAndASidewaysControlPoint) {
    Start(LineLaser::LaserType::Bezier);
    struct Case {
        // The expected size is the step count, held between 0 and the most steps, plus two: 4
        // steps give 6 points, while 0 and -5 both give 2.
        int steps;
        size_t points;
    };
    // A count far past the most steps takes the most, rather than a curve that never ends.
    for (const Case test : {Case{INT_MAX, LineLaser::kMaxArcSteps + 2}, Case{0, 2}, Case{-5, 2}, Case{4, 6}}) {
        laser->vertexCount = test.steps;
        StepFrames();
        EXPECT_EQ(laser->positions().size(), test.points) << test.steps;
        EXPECT_EQ(laser->positions().back(), Vector3(10, 0, 0));
    }
    // Along z the sideways direction is the x axis, not a division by zero.
    laser->targetTrans->setPosition({0, 0, 10});
    // The loop's last case leaves 4 steps, so point 2 lies halfway along the curve. A control
    // point at half the length and 2 units to the side is (-2, 0, 5), and the quadratic curve
    // gives x = 0.5 * -2 = -1 and z = 0.5 * 5 + 0.25 * 10 = 5.
    laser->dirOffset = 0.5f;
    laser->veticalOffset = 2;
    StepFrames();
    const Vector3 middle = laser->positions().at(2);
    EXPECT_NEAR(middle.x, -1, 1e-4f);
    EXPECT_NEAR(middle.z, 5, 1e-4f);
}

TEST(LineRendererWaveTest, PointsEaseOntoTheLineAndBadCountsAreSkipped) {
    const Ref<SceneObject> object = SceneObject::Create("Wave");
    const Ref<LineRenderer> line = object->AddComponent<LineRenderer>();
    const Ref<LineRendererWave> wave = object->AddComponent<LineRendererWave>();
    wave->lengthOfLineRenderer = 5;
    wave->headPoint = {0, 0, 4};
    wave->waveSpeed = 0;
    StepFrames();
    ASSERT_EQ(line->positionCount(), 5);
    EXPECT_EQ(line->GetPosition(4), Vector3(0, 0, 4));
    // The speed of 0 set above is raised to a small positive value, and the component's own field
    // is what changes.
    EXPECT_FLOAT_EQ(wave->waveSpeed, 0.001f);

    object->transform()->setPosition({1, 0, 0});
    StepFrames(600);
    // The points ease towards the moved object rather than jump, so the check allows many frames
    // and a loose tolerance.
    EXPECT_NEAR(line->GetPosition(4).x, 1, 1e-2f);

    const Ref<SceneObject> empty = SceneObject::Create("Empty");
    empty->AddComponent<LineRenderer>();
    // Nothing is asserted for a count of zero; the two frames only have to pass without an error.
    empty->AddComponent<LineRendererWave>()->lengthOfLineRenderer = 0;
    StepFrames(2);
}

TEST(LineRendererWaveTest, AFrameOfValuesThatAreNotANumberLeavesNoLastingMark) {
    const Ref<SceneObject> object = SceneObject::Create("Wave");
    const Ref<LineRenderer> line = object->AddComponent<LineRenderer>();
    const Ref<LineRendererWave> wave = object->AddComponent<LineRendererWave>();
    wave->lengthOfLineRenderer = 4;
    wave->headPoint = {0, 0, 3};
    StepFrames();
    // Puts back every field that a spoiler below writes. A new spoiler needs its field here as
    // well, or its bad value would leak into the next case.
    const auto restore = [&] {
        wave->followSpeed = 3;
        wave->waveSpeed = 0.1f;
        wave->waveEnhance = 0.5f;
        wave->headPoint = {0, 0, 3};
        wave->randomRange = {};
        wave->pingPong = {};
    };
    const std::function<void(LineRendererWave&)> spoilers[] = {
        [](LineRendererWave& w) { w.followSpeed = NAN; },   [](LineRendererWave& w) { w.waveSpeed = NAN; },
        [](LineRendererWave& w) { w.waveEnhance = NAN; },   [](LineRendererWave& w) { w.headPoint.x = NAN; },
        [](LineRendererWave& w) { w.randomRange.y = NAN; }, [](LineRendererWave& w) { w.pingPong.z = INFINITY; },
    };
    // Easing starts from the previous position, so one stored value that is not a number would
    // spoil every later frame. After one bad frame and two good ones, point i must be back at z =
    // i, as four points up to a head at 3 are one unit apart.
    for (size_t k = 0; k < std::size(spoilers); ++k) {
        spoilers[k](*wave);
        StepFrames();
        restore();
        StepFrames(2);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(line->GetPosition(i).z, float(i), 1e-3f) << "case " << k << ", point " << i;
    }
}

TEST(LineRendererWaveTest, AWaveOfMorePointsThanMemoryHoldsIsRefusedByItsCount) {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's allocator ends the process where an allocation that is too large fails";
#endif
    const Testing::LogCapture log;
    const Ref<SceneObject> object = SceneObject::Create("Wave");
    const Ref<LineRenderer> line = object->AddComponent<LineRenderer>();
    object->AddComponent<LineRendererWave>()->lengthOfLineRenderer = std::numeric_limits<int>::max();
    StepFrames(2);
    // The count is the largest int. Two frames ran, yet the refusal is logged once and the line is
    // left without points.
    EXPECT_EQ(log.Count("A wave line cannot hold 2147483647 points"), 1);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST(WaveDelayPointTest, TheDelayedPointCatchesUpAndAMissingObjectIsSkipped) {
    const Ref<SceneObject> object = SceneObject::Create("Wave");
    const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
    renderer->setSharedMaterial(New<Material>());
    const Ref<WaveDelayPoint> delay = object->AddComponent<WaveDelayPoint>();
    const Ref<Transform> followed = Place("Followed", {2, 0, 0});
    delay->delayPoint = followed->sceneObject();
    StepFrames();
    const Vector4 first = renderer->material()->GetVector("_DelayPoint");
    // Strictly between 0 and 2, so the first frame moves the point part of the way instead of
    // placing it on the followed object.
    EXPECT_GT(first.x, 0);
    EXPECT_LT(first.x, 2);
    StepFrames(600);
    EXPECT_NEAR(renderer->material()->GetVector("_DelayPoint").x, 2, 1e-3f);

    // The component still refers to the destroyed object here, and the remaining frames have to
    // run without it.
    DestroyImmediate(followed->sceneObject());
    StepFrames(2);
}

} // namespace
} // namespace Vesk
