/*
 * Tests the camera rig by stepping the clock by hand and asking where the camera stands, which way
 * it looks and whether it reports a move. The fixture leaves a caster and a target at the origin
 * and gives the rig defaults that put the camera at (0, 0, -10). A test then picks a state or
 * starts an action, a move or a shake, and steps frames, each followed by an update of the rig.
 * States place the camera, actions ease it to a goal and call back, and a shake adds an offset on
 * top. The last test covers dragging an object within limits.
 */
#include "platform/canvas/Canvas.h"
#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"
#include "support/Allocations.h"
#include "support/LogCapture.h"
#include "support/Script.h"
#include "world/camera/DragOffsetLimit.h"
#include "world/camera/GameCameraManager.h"
#include "world/pool/DuckLoadMgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Variadic, because the commas between bare coordinates would otherwise split them into separate
// macro arguments; it takes either a finished Vector3 or its three numbers. Passes when the two
// points lie less than 0.001 apart.
#define EXPECT_AT(actual, ...) EXPECT_LT(Vector3::Distance(actual, Vector3(__VA_ARGS__)), 1e-3f) << ToText(actual, "F3")

namespace Vesk {
namespace {

// The members below are built in the order of their declaration and before the constructor's body
// runs, so the rig can be added to the camera's object and the body can use them all.
class CameraRigTest : public testing::Test {
protected:
    CameraRigTest() {
        // Direction (0, 0, -1), distance 10, angles 20, 0 and 0, field of view 35. The tests below
        // count from these: a resting camera is at (0, 0, -10) and reads 20 from ver().
        rig->SetDefault({0, 0, -1}, 10, 20, 0, 0, 35);
        rig->AwakeProc();
        rig->SetCaster(caster, true);
        rig->SetTarget(target, true);
    }

    /// Frames of an eighth of a second, which add up exactly.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            StepFrames(1, 0.125f);
            // The update comes after the clock has moved, so it works with the time of the new
            // frame. Code that needs several updates in one frame calls StepFrames and GCMUpdate
            // itself instead of Run.
            rig->GCMUpdate();
        }
    }

    const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    const Ref<GameCameraManager> rig = camera->sceneObject()->AddComponent<GameCameraManager>();
    const Ref<Transform> caster = SceneObject::Create("Caster")->transform();
    const Ref<Transform> target = SceneObject::Create("Target")->transform();
    int calls = 0;
    // Captures this, so it counts into the fixture's own field; a test that runs several cases
    // sets calls back to 0 between them.
    const Action count = [this] { ++calls; };
};

TEST_F(CameraRigTest, PlacesTheCameraInEachState) {
    caster->setPosition({100, 0, 0});
    caster->setEulerAngles({0, 90, 0});
    target->setPosition({100, 0, -50});
    struct Case {
        CameraState state;
        Vector3 position, forward;
    };
    // The order of the cases matters: Default and Lock keep the position they find, and it is God,
    // run first, that brings the camera to (100, 0, -10). Shoulder stands behind the caster, which
    // faces +x, hence (90, 0, 0). Focus stands on the far side of the caster from the target,
    // hence z = 10.
    for (const Case& expected :
         {Case{CameraState::God, {100, 0, -10}, {0, 0.5f, 0.866f}},
          Case{CameraState::Default, {100, 0, -10}, {0, 0.5f, 0.866f}},
          Case{CameraState::Lock, {100, 0, -10}, {0, 0, -1}}, Case{CameraState::Shoulder, {90, 0, 0}, {1, 0, 0}},
          Case{CameraState::Focus, {100, 0, 10}, {0, 0, -1}}}) {
        // The direction has length 2, yet the camera ends 10 away and not 20: its length does not
        // count. The angle of -30 looks up, which gives the forward (0, 0.5, 0.866).
        rig->SetParam({0, 0, -2}, 10, -30, 0, 0, 50, 7);
        rig->State = expected.state;
        Run(1);
        EXPECT_AT(rig->pos(), expected.position);
        EXPECT_AT(rig->forward(), expected.forward);
        EXPECT_AT(Quaternion::Euler(rig->ver(), rig->hor(), rig->rot()) * Vector3::forward(), expected.forward);
        // Angles are reported from 0 upwards, so the -30 passed in must not come back as a
        // negative number.
        EXPECT_GE(rig->ver(), 0);
        // Being placed by a state does not raise the flag, even where the place is new, as with
        // Shoulder.
        EXPECT_FALSE(rig->needUpdate);
    }
    EXPECT_EQ(camera->fieldOfView, 50);
    EXPECT_EQ(camera->orthographicSize, 7);

    for (const CameraState state : {CameraState::Shoulder, CameraState::God, CameraState::Focus}) {
        // With true as the second argument the switch itself leaves the camera where Focus put it.
        // Placed at once, Shoulder would have moved it to (90, 0, 0) and God to (100, 0, -10).
        rig->SetCameraState(state, true);
        EXPECT_AT(rig->pos(), 100, 0, 10);
    }
}

TEST_F(CameraRigTest, TheCasterAnchorEasesAfterAStepAndSnapsAfterAJump) {
    const Ref<Transform> anchor = rig->cameraCasterGo()->transform();
    rig->SetDelayAndPow(0.5f, 2);
    caster->setPosition({8, 0, 0});
    // The first of the three frames begins the ease and the other two take 0.25 s of its 0.5 s.
    // Half the time to the power of 2 is 0.25, and a quarter of the 8 units is 2.
    Run(3);
    EXPECT_AT(anchor->position(), 2, 0, 0);
    // A new step begins from the goal of the one before, so the anchor stands at 8 in this frame
    // although it had only reached 2.
    caster->setPosition({9, 0, 0});
    Run(1);
    EXPECT_AT(anchor->position(), 8, 0, 0);
    // From 9 to 19.5 is 10.5 units, which counts as a jump, while the step of 8 above was eased.
    caster->setPosition({19.5f, 0, 0});
    Run(1);
    EXPECT_AT(anchor->position(), 19.5f, 0, 0);

    rig->setCasterOffset({0, 2, 0});
    // Without its caster the anchor keeps the last point it knew and still applies the offset, so
    // y becomes 2.
    DestroyImmediate(caster->sceneObject());
    Run(1);
    EXPECT_AT(anchor->position(), 19.5f, 2, 0);
}

TEST_F(CameraRigTest, AnAnchorWhoseTransformWentBackToThePoolStaysWhereItWas) {
    DuckLoadMgr::Init();
    DuckLoadMgr& pool = *DuckLoadMgr::Instance();
    const Ref<SceneObject> hero = pool.GetEmptyGo();
    hero->transform()->SetParent(nullptr);
    hero->transform()->setPosition({5, 0, 0});
    rig->SetCaster(hero->transform(), true);
    // One transform serves as caster and target, so a single recycling puts both anchors to the
    // test.
    rig->SetTarget(hero->transform(), true);
    Run(1);
    const Ref<Transform> casterAnchor = rig->cameraCasterGo()->transform();
    const Ref<Transform> targetAnchor = casterAnchor->parent()->Find("CameraTarget");
    ASSERT_TRUE(targetAnchor);
    EXPECT_AT(casterAnchor->position(), 5, 0, 0);

    // Parked far below the map, and then taken by the next spawn.
    pool.RecycleEmptyGo(hero);
    Run(1);
    EXPECT_AT(casterAnchor->position(), 5, 0, 0);
    EXPECT_AT(DuckLoadMgr::CasterTransform()->position(), 5, 0, 0) << "loads are measured from here";
    std::vector<Ref<SceneObject>> spawns{pool.GetEmptyGo()};
    // Draws from the pool until it hands out the same object again. The cap of 100 ends the loop
    // if it never does, and the assertion below then fails.
    while (spawns.back() != hero && spawns.size() < 100)
        spawns.push_back(pool.GetEmptyGo());
    ASSERT_EQ(spawns.back(), hero);
    hero->transform()->SetParent(nullptr);
    // The object now belongs to another user. An anchor that went by the object alone would follow
    // it to x = 40.
    hero->transform()->setPosition({40, 0, 0});
    rig->setTargetOffset({0, 1, 0});
    Run(1);
    EXPECT_AT(casterAnchor->position(), 5, 0, 0);
    EXPECT_AT(targetAnchor->position(), 5, 0, 0) << "the offset waits for the next move";
    pool.Destroy();
}

TEST_F(CameraRigTest, AnOrbitRoundATransformThatWentBackToThePoolTurnsAboutItsPoint) {
    DuckLoadMgr::Init();
    DuckLoadMgr& pool = *DuckLoadMgr::Instance();
    const Ref<SceneObject> pillar = pool.GetEmptyGo();
    pillar->transform()->SetParent(nullptr);
    pillar->transform()->setPosition({0, 0, -10});
    // Parked far below the map, where an orbit about it would take the camera.
    pool.RecycleEmptyGo(pillar);
    rig->ReSetToGameCamera();
    rig->GlobalRotateByTransform({10, 0, 0}, pillar->transform(), 1, 1, count);
    // One second is eight frames of an eighth; the ninth leaves room for an action that lands a
    // frame late.
    Run(9);
    EXPECT_AT(rig->pos(), 10, 0, 0);
    EXPECT_EQ(calls, 1);
    rig->ReSetToGameCamera();
    // The time is 0 here, so the camera has to be at its goal when the call returns, with no frame
    // run in between.
    rig->GlobalRotate_RotateSelfByTransform({10, 0, 0}, {0, 1, 0}, pillar->transform(), 0, 0, 0, 60, 1, 0, 1, count);
    EXPECT_AT(rig->pos(), 10, 0, 0);
    pool.Destroy();
}

TEST_F(CameraRigTest, EveryActionEasesToItsGoalAndCallsBackOnce) {
    Testing::LogCapture orbitLines;
    // halfTurned is half way round an orbit from (0, 0, -10) to (20, 0, 0): the radius has grown
    // from 10 to 15 and the angle is 45°, so x and -z are both 15 * 0.7071 = 10.6066.
    const Vector3 to(20, 0, 0), offset(0, 1, 0), halfTurned(10.6066f, 0, -10.6066f);
    struct Case {
        std::function<void(float)> start;
        Vector3 halfway, end;
        float endFov;
    };
    // The first case has the power 2, so at half the time it has gone 0.5 * 0.5 = 0.25 of the way:
    // x is 5 and z is -7.5. The others have the power 1 and are half way. Caster, null and the
    // zero vector give the same centre, since the caster is at the origin.
    const Case cases[] = {
        {[&](float t) { rig->Translate(to, t, 2, count); }, {5, 0, -7.5f}, to, 35},
        {[&](float t) { rig->GlobalRotate(to, t, 1, count); }, halfTurned, to, 35},
        {[&](float t) { rig->GlobalRotateByTransform(to, nullptr, t, 1, count); }, halfTurned, to, 35},
        {[&](float t) { rig->GlobalRotateByVector3(to, {}, t, 1, count); }, halfTurned, to, 35},
        {[&](float t) { rig->RotateSelf(offset, 90, 0, 0, 60, 20, t, 1, count); },
         {0, 10.6066f, -10.6066f},
         {0, 20, 0},
         60},
        {[&](float t) {
             rig->MoveSlow({0, 0, -1}, 0, 0, 0, 60, 30, t, 1, count);
         },
         {0, 0, -20},
         {0, 0, -30},
         60},
        {[&](float t) { rig->Translate_RotateSelf(offset, to, 0, 0, 0, 60, 1, t, 1, count); }, {10, 0, -5}, to, 60},
        {[&](float t) { rig->GlobalRotate_RotateSelf(to, offset, 0, 0, 0, 60, 1, t, 1, count); }, halfTurned, to, 60},
        {[&](float t) { rig->GlobalRotate_RotateSelfByTransform(to, offset, caster, 0, 0, 0, 60, 1, t, 1, count); },
         halfTurned, to, 60},
        {[&](float t) { rig->GlobalRotate_RotateSelfByVector3(to, offset, {}, 0, 0, 0, 60, 1, t, 1, count); },
         halfTurned, to, 60},
    };
    for (const Case& action : cases) {
        // Each action runs once over a second and once with no time. In the second round nothing
        // is stepped before the checks, so the call itself has to place the camera.
        for (const float seconds : {1.0f, 0.0f}) {
            SCOPED_TRACE(Format("case {0}, {1} s", &action - cases, seconds));
            rig->ReSetToGameCamera();
            calls = 0;
            action.start(seconds);
            if (seconds > 0) {
                Run(4);
                EXPECT_AT(rig->pos(), action.halfway);
                EXPECT_EQ(calls, 0);
                Run(4);
            }
            // The clock reads in float: late in a run, the eight frames of an eighth may measure a hair short of the
            // second, and the action then lands in the next frame.
            EXPECT_AT(rig->pos(), action.end);
            EXPECT_NEAR(camera->fieldOfView, action.endFov, 1e-3f);
            Run(1);
            EXPECT_EQ(calls, 1);
            // Compared exactly, unlike the check before the extra frame: a finished action must
            // set its goal and not stop at the last eased value.
            EXPECT_EQ(camera->fieldOfView, action.endFov) << "landed on its goal";
        }
    }
    EXPECT_GT(orbitLines.Count(" -90"), 0);
}

TEST_F(CameraRigTest, ASpinBegunAgainTurnsOnFromWhereTheCameraIs) {
    struct Case {
        const char* what;
        Vector3 first, second;
    };
    // Each spin takes a second, and the second begins when the first is half way.
    const Case cases[] = {
        {"the same turn to the left, begun again", {20, -90, 0}, {20, -90, 0}},
        {"a look down, turned further down half way", {-30, 0, 0}, {-40, 0, 0}},
        {"a turn to the right and a roll to the left", {20, 60, -20}, {20, 90, -30}},
    };
    for (const Case& test : cases) {
        // Starts each case from the default angles of 20, 0 and 0, so that one spin's end does not
        // become the next one's beginning.
        rig->ReSetToGameCamera(0, 1, {});
        const auto spin = [&](Vector3 angles) {
            rig->RotateSelf({0, 0, -1}, angles.x, angles.y, angles.z, 35, 10, 1, 1, {});
        };
        spin(test.first);
        Run(4);
        // Half way, the first case stands at -45, which is reported as 315. Eased as plain numbers
        // from 315 to -90 it would turn 405 degrees in eight frames, about 50 in each; the 45
        // degrees that are really left make about 5.6.
        spin(test.second);
        float widest = 0;
        // Eight frames make up the second's spin, and the ninth lets it land before the final
        // direction is compared.
        for (int frame = 0; frame < 9; ++frame) {
            const Quaternion before = rig->dir();
            Run(1);
            widest = std::max(widest, Quaternion::Angle(before, rig->dir()));
        }
        EXPECT_LT(widest, 10) << test.what << ": degrees turned in one frame";
        EXPECT_LT(Quaternion::Angle(rig->dir(), Quaternion::Euler(test.second)), 0.01f) << test.what;
        EXPECT_AT(Quaternion::Euler(rig->ver(), rig->hor(), rig->rot()) * Vector3::forward(), rig->forward());
        EXPECT_GE(std::min({rig->ver(), rig->hor(), rig->rot()}), 0) << test.what;
    }

    // The long way round is still there for a script that asks for it.
    rig->ReSetToGameCamera(0, 1, {});
    // 270 faces the same way as -90, but the goal is taken as given: from 0 the camera passes 135
    // at half time, not -45.
    rig->RotateSelf({0, 0, -1}, 20, 270, 0, 35, 10, 1, 1, {});
    Run(4);
    EXPECT_NEAR(rig->hor(), 135, 1e-3);
}

TEST_F(CameraRigTest, ACallbackThatRaisesIsLoggedAndTheFrameIsStillPlaced) {
    Testing::LogCapture log;
    rig->ReSetToGameCamera();
    // With no time the callback runs inside this call. The exception must not come out of it, and
    // the field of view and the position must be in place all the same.
    rig->RotateSelf({0, 1, 0}, 90, 0, 0, 60, 20, 0, 1, [] { throw Error("the spin's callback broke"); });
    EXPECT_EQ(camera->fieldOfView, 60) << "placed in the frame that ended the action";
    EXPECT_AT(rig->pos(), 0, 20, 0);

    rig->ReSetToGameCamera();
    rig->Translate({20, 0, 0}, 0.5f, 1, [] { throw Error("the move's callback broke"); });
    // The half second ends by the fourth frame; the fifth would show a callback that is called
    // again after it raised.
    Run(5);
    EXPECT_AT(rig->pos(), 20, 0, 0);
    EXPECT_EQ(camera->fieldOfView, 35);
    EXPECT_EQ(log.Count("the spin's callback broke"), 1);
    EXPECT_EQ(log.Count("the move's callback broke"), 1);
}

TEST_F(CameraRigTest, DroppedActionsNeverCallBackAndACallbackMayStartTheNext) {
    Testing::LogCapture log;
    const Vector3 before = rig->pos(), far(3e38f, 3e38f, 3e38f);
    // A move to where the camera already is, and an orbit whose goal is its own centre, have no
    // length to go along. They are dropped without a callback.
    rig->Translate(rig->pos(), 0, 1, count);
    rig->GlobalRotateByVector3({1, 0, 0}, {1, 0, 0}, 0, 1, count);
    // Paths whose lengths overflow lead nowhere that can be told either.
    rig->Translate(far, 0, 1, count);
    // Each component is still a finite float, but its square is not, so the length comes out
    // infinite. The three actions that use far account for the three lines counted below.
    rig->GlobalRotateByVector3(far, -far, 0, 1, count);
    rig->Translate_RotateSelf({}, far, 0, 0, 0, 35, 10, 1, 1, count);
    Run(1);
    EXPECT_AT(rig->pos(), before);
    EXPECT_EQ(log.Count("too long to measure"), 3);
    rig->Translate({1, 0, 0}, 0.25f, 1, count);
    // Takes the place of the running move, whose callback then never comes. The vector acts as a
    // direction: seen as a point from (0, 0, -10), (0, -5, 0) would not give a view straight down.
    rig->LookAt({0, -5, 0});
    EXPECT_AT(rig->forward(), 0, -1, 0);
    Run(4);
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(rig->ver(), 20, 1e-3);

    // The first move lands in the first frame and its callback starts the second, which lands a
    // frame later. Moving by just 0.01 still counts as a move, and the third frame has nothing
    // left to do, hence true, true, false.
    rig->Translate({5, 0, 0}, 0.125f, 1, [&] { rig->Translate({5, 0, 0.01f}, 0.125f, 1, count); });
    for (const bool hasMoved : {true, true, false}) {
        Run(1);
        EXPECT_EQ(rig->needUpdate, hasMoved);
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraRigTest, AMoveGoesInHoldsAndReturnsWhateverItsTimes) {
    for (int zeros = 0; zeros < 8; ++zeros) {
        // The three bits of zeros choose which of the times are 0, so the eight rounds cover each
        // combination.
        const float in = zeros & 1 ? 0 : 0.5f, hold = zeros & 2 ? 0 : 1, out = zeros & 4 ? 0 : 0.5f;
        rig->MoveCamera(0, {}, 10, 0, 0, 5, 2, in, hold, out);
        // After 5 frames, 0.625 s, a way in of 0.5 s is over and a hold of 1 s still lasts. With 0
        // as its first argument the move adds to the defaults: 20 + 10 = 30 degrees and a distance
        // of 10 + 2 = 12.
        Run(5);
        if (hold > 0) {
            EXPECT_NEAR(rig->ver(), 30, 1e-3) << zeros;
            EXPECT_AT(rig->pos(), 0, 0, -12);
        }
        // 17 frames make 2.125 s, just past the longest move of 0.5 + 1 + 0.5 s.
        Run(12);
        EXPECT_NEAR(rig->ver(), 20, 1e-3) << zeros;
        EXPECT_EQ(rig->fov(), 35);
    }

    // With 1 as its first argument the values stand by themselves: direction (1, 0, 0) at distance
    // 3 gives (3, 0, 0). The hold of 100 s means that the return below can come from the stop
    // alone.
    rig->MoveCamera(1, {1, 0, 0}, 0, 0, 0, 50, 3, 0, 100, 0);
    Run(1);
    EXPECT_AT(rig->pos(), 3, 0, 0);
    rig->StopGameCameraAction();
    Run(1);
    EXPECT_AT(rig->pos(), 0, 0, -10);
}

// However short the hold, the way in reaches its goal before the way out begins, and each way moves the camera
// a frame's share at a time, without a jump at either end.
TEST_F(CameraRigTest, AMoveReachesItsGoalAndComesBackSmoothlyWhateverItsHold) {
    for (const float hold : {0.0f, 0.125f, 1.0f}) {
        SCOPED_TRACE(hold);
        rig->MoveCamera(0, {}, 10, 0, 0, 0, 0, 0.5f, hold, 0.5f);
        float peak = rig->ver(), largestStep = 0;
        // 24 frames are 3 s, enough for the longest of these moves, which takes 2 s.
        for (int frame = 0; frame < 24; ++frame) {
            const float before = rig->ver();
            Run(1);
            peak = std::max(peak, rig->ver());
            largestStep = std::max(largestStep, std::abs(rig->ver() - before));
        }
        EXPECT_NEAR(peak, 30, 1e-3);
        EXPECT_NEAR(largestStep, 2.5f, 1e-3) << "a frame of 0.125 s moves a quarter of a way of 10 degrees";
        EXPECT_NEAR(rig->ver(), 20, 1e-3);
    }
}

TEST_F(CameraRigTest, NumbersThatAreNotFiniteAreRefusedAndTheRunningActionGoesOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Vector3 to(20, 0, 0);
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    // Each entry pairs a call that must throw with a piece of text its message must contain, so
    // that a caller can tell which argument was refused.
    const Case cases[] = {
        {"goal",
         [&] {
             rig->Translate({nan, 0, 0}, 1);
         }},
        {"time", [&] { rig->Translate(to, inf); }},
        {"time", [&] { rig->GlobalRotate(to, nan); }},
        {"power", [&] { rig->Translate(to, 1, nan); }},
        {"centre",
         [&] {
             rig->GlobalRotateByVector3(to, {0, inf, 0}, 1);
         }},
        {"field of view", [&] { rig->RotateSelf({}, 0, 0, 0, nan, 10, 1); }},
        {"angles", [&] { rig->MoveSlow({}, 0, -inf, 0, 35, 10, 1); }},
        {"distance", [&] { rig->MoveSlow({}, 0, 0, 0, 35, nan, 1); }},
        {"offset",
         [&] {
             rig->Translate_RotateSelf({nan, 0, 0}, to, 0, 0, 0, 35, 10, 1);
         }},
        {"goal",
         [&] {
             rig->GlobalRotate_RotateSelfByVector3({0, 0, nan}, {}, {}, 0, 0, 0, 35, 10, 1);
         }},
        {"time", [&] { rig->MoveCamera(0, {}, 10, 0, 0, 5, 2, 0.5f, nan, 0.5f); }},
        {"change", [&] { rig->MoveCamera(1, {}, 10, inf, 0, 5, 2, 0.5f, 1, 0.5f); }},
        {"power", [&] { rig->ReSetToGameCamera(0, nan); }},
        {"power is negative", [&] { rig->GlobalRotate_RotateSelf(to, {}, 0, 0, 0, 35, 10, 1, -1); }},
        {"shake's time", [&] { rig->StartShake(nan, 1, nullptr, 1, nullptr, 1, nullptr); }},
        {"shake's scale", [&] { rig->StartShake(1, 1, nullptr, inf, nullptr, 1, nullptr); }},
        {"parameter's distance",
         [&] {
             rig->SetParam({0, 0, -1}, nan, 0, 0, 0, 35);
         }},
        {"parameter's angles",
         [&] {
             rig->SetParam({0, 0, -1}, 10, 0, inf, 0, 35);
         }},
        {"size",
         [&] {
             rig->SetParam({0, 0, -1}, 10, 0, 0, 0, 35, nan);
         }},
        {"default offset",
         [&] {
             rig->SetDefault({nan, 0, -1}, 10, 0, 0, 0, 35);
         }},
        {"default field of view",
         [&] {
             rig->SetDefault({0, 0, -1}, 10, 0, 0, 0, -inf);
         }},
        {"size", [&] { rig->SetSize(inf); }},
        {"distance", [&] { rig->setDistance(nan); }},
        {"anchor's delay", [&] { rig->SetDelayAndPow(inf, 1); }},
        {"anchor's power", [&] { rig->SetDelayAndPow(0.5f, nan); }},
        {"anchor's offset",
         [&] {
             rig->setCasterOffset({0, nan, 0});
         }},
        {"anchor's offset",
         [&] {
             rig->setTargetOffset({inf, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("case {0}", &c - cases));
        rig->ReSetToGameCamera();
        // Lock does not place the camera, so the move can end at (0, 5, 0) and stay there. A
        // refused call that had changed the state before it threw would also show.
        rig->SetCameraState(CameraState::Lock);
        calls = 0;
        rig->Translate({0, 5, 0}, 1, 1, count);
        // Leaves the move a quarter done when the bad call comes; the eight frames after it must
        // finish the move and call back once.
        Run(2);
        try {
            c.start();
            ADD_FAILURE() << "started";
        } catch (const ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
        }
        EXPECT_EQ(rig->State, CameraState::Lock);
        Run(8);
        EXPECT_AT(rig->pos(), 0, 5, 0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(std::tuple(rig->distance(), rig->fov(), rig->size()), std::tuple(10, 35, 5));
        // One sum checks both offsets, since a stored nan or infinity could not add up to zero.
        EXPECT_EQ(rig->CasterOffset() + rig->TargetOffset(), Vector3::zero());
    }
    rig->SetCameraState(CameraState::God);
    // Shows that the refused SetDefault and SetDelayAndPow calls left nothing behind: the anchor
    // arrives at x = 3 within 0.75 s, and the distance is still 10.
    caster->setPosition({3, 0, 0});
    Run(6);
    EXPECT_AT(rig->pos(), 3, 0, -10) << "the defaults and the caster anchor's following are as they were";
}

TEST_F(CameraRigTest, AnAnchorThatAScriptDestroysIsNamedUntilTheRigStartsAgain) {
    // Each start makes the anchors anew, under an object of their own.
    const auto anchors = [&] { return rig->cameraCasterGo()->transform()->parent()->sceneObject(); };
    struct Case {
        std::function<Ref<SceneObject>()> object;
        const char* named;
    };
    // The third case destroys the parent and with it both anchors; the error then names
    // CameraCaster.
    for (const Case& c :
         {Case{[&] { return rig->cameraCasterGo(); }, "CameraCaster"},
          Case{[&] { return anchors()->FindChild("CameraTarget"); }, "CameraTarget"}, Case{anchors, "CameraCaster"}}) {
        SCOPED_TRACE(c.named);
        // Focus depends on the caster and on the target, so the loss of either anchor is noticed.
        rig->SetCameraState(CameraState::Focus);
        DestroyImmediate(c.object());
        try {
            Run(1);
            ADD_FAILURE() << "updated";
        } catch (const MissingObjectError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(Format("camera anchor {0} has been destroyed", c.named)));
        }
        // The new anchors know nothing of the old ones' transforms, so caster and target have to
        // be set again after each start.
        rig->AwakeProc();
        rig->SetCaster(caster, true);
        rig->SetTarget(target, true);
        rig->SetCameraState(CameraState::God);
        EXPECT_AT(rig->pos(), 0, 0, -10);
    }
}

TEST_F(CameraRigTest, TheAnchorsGoWithTheRigThatMadeThem) {
    const auto anchorObjects = [] {
        return std::ranges::count_if(SceneManager::PersistentScene()->GetRootObjects(),
                                     [](const auto& root) { return root->name() == "_GameCameraTargets_"; });
    };
    // The rigs of earlier tests may still be about.
    const auto before = anchorObjects();
    for (int start = 0; start < 3; ++start)
        rig->AwakeProc();
    EXPECT_EQ(anchorObjects(), before) << "after a restart";

    // A map's camera made and dropped many times over.
    for (int map = 0; map < 5; ++map) {
        const Ref<SceneObject> eye = SceneObject::Create("Eye");
        eye->AddComponent<Camera>();
        eye->AddComponent<GameCameraManager>()->AwakeProc();
        Destroy(eye);
        // Destroy takes effect when a frame runs, unlike DestroyImmediate, so the count is right
        // only after this step.
        StepFrames();
    }
    EXPECT_EQ(anchorObjects(), before);
    Destroy(camera->sceneObject());
    StepFrames();
    EXPECT_EQ(anchorObjects(), before - 1);
}

TEST_F(CameraRigTest, AShakeFollowsItsCurvesInGameTime) {
    rig->SetCameraState(CameraState::God);
    const Ref<AnimationCurve> ramp = AnimationCurve::Linear(0, 0, 1, 1);
    // After 0.5 s the ramp is at 0.5, so x is 4 * 0.5 = 2 and y is 2 * 0.5 = 1. The z axis has no
    // curve and stays at -10 although its scale is 1.
    rig->StartShake(1, 4, ramp, 2, ramp, 1, nullptr);
    // Given a curve, EndShake does not cut the shake off; the offset is still there in the check
    // below.
    rig->EndShake(AnimationCurve::Linear(0, 0, 1, 1));
    Run(4);
    Time::setTimeScale(0);
    // At a time scale of 0 the frames go by without game time, so the shake must stand still at
    // its half-way offset.
    Run(20);
    EXPECT_AT(rig->pos(), 2, 1, -10);

    // A shake without a time replaces the paused one and adds nothing itself.
    rig->StartShake(0, 4, ramp, 2, ramp, 1, ramp);
    Run(1);
    EXPECT_AT(rig->pos(), 0, 0, -10);
}

// Content lists a curve's keys as it likes: a ramp listed from its end held the camera at the full offset throughout.
TEST_F(CameraRigTest, AShakeCurveListedOutOfOrderIsFollowedInOrder) {
    rig->SetCameraState(CameraState::God);
    const auto ramp = New<AnimationCurve>();
    // The key for time 1 comes before the key for time 0. Read in order of time the ramp is at 0.5
    // after four frames, and 4 * 0.5 puts x at 2.
    ramp->keys = {{1, 1, 1, 1}, {0, 0, 1, 1}};
    rig->StartShake(1, 4, ramp, 0, nullptr, 0, nullptr);
    Run(4);
    EXPECT_AT(rig->pos(), 2, 0, -10);
}

// The states that keep the camera's place do not place it again each update, so the offsets of a shake added up there,
// and the camera ended the shake far from where it began.
TEST_F(CameraRigTest, AShakeLeavesTheCameraWhereItWasInEveryState) {
    // The curve is 1 from start to end, so the offset is the scale itself for as long as the shake
    // runs.
    const Ref<AnimationCurve> constant = AnimationCurve::Linear(0, 1, 1, 1);
    for (const CameraState state : {CameraState::Default, CameraState::Lock, CameraState::God}) {
        SCOPED_TRACE(int(state));
        rig->SetCameraState(state);
        Run(2);
        const Vector3 before = rig->pos();
        rig->StartShake(1, 0.1f, constant, 0, nullptr, 0, nullptr);
        Run(4);
        EXPECT_AT(rig->pos(), before.x + 0.1f, before.y, before.z);
        // Ten frames in total are 1.25 s, past the end of the shake, so its offset must be gone.
        Run(6);
        EXPECT_AT(rig->pos(), before.x, before.y, before.z);
    }
}

// The moved flag tells what this update's moves and actions did: measured from where the last update's shake had put
// the camera, a shake's offset counted as a move in every update, and actors placed themselves again throughout it.
TEST_F(CameraRigTest, AShakeIsNoMoveOfTheCamera) {
    const Ref<AnimationCurve> constant = AnimationCurve::Linear(0, 1, 1, 1);
    for (const CameraState state : {CameraState::Default, CameraState::Lock, CameraState::God}) {
        SCOPED_TRACE(int(state));
        rig->SetCameraState(state);
        Run(2);
        rig->StartShake(1, 0.5f, constant, 0, nullptr, 0, nullptr);
        // Six frames are 0.75 s, so the shake is still running at each of these checks.
        for (int i = 0; i < 6; ++i) {
            Run(1);
            EXPECT_FALSE(rig->needUpdate) << i;
        }
        rig->EndShake();
        Run(2);
    }
    // A move during the shake still counts, by what it moved.
    rig->StartShake(1, 0.5f, constant, 0, nullptr, 0, nullptr);
    Run(1);
    // With no time the move updates the rig inside the call, which is why the flag can be read
    // without another frame.
    rig->Translate(rig->pos() + Vector3(0, 0.3f, 0), 0, 1);
    EXPECT_TRUE(rig->needUpdate);
}

// Operations that update the rig at once may run several updates in one frame. Actors read the flag in their own
// updates, before or after the rig's: a move in such a frame must still be there for them in the next one, where
// before, the frame's later updates took it back down and no actor ever saw the camera jump.
TEST_F(CameraRigTest, AMoveInAFrameOfSeveralUpdatesIsSeenInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void()> frame;
    };
    const Vector3 start = rig->pos();
    for (const Case& test : {
             Case{"a jump, a switch and the frame's update",
                  [&] {
                      rig->Translate(rig->pos() + Vector3(5, 0, 0), 0, 1);
                      rig->SetCameraState(CameraState::Lock);
                      rig->GCMUpdate();
                  }},
             Case{"a switch, then a jump in the frame's last update",
                  [&] {
                      rig->SetCameraState(CameraState::Lock);
                      rig->GCMUpdate();
                      rig->Translate(rig->pos() + Vector3(5, 0, 0), 0, 1);
                  }},
         }) {
        SCOPED_TRACE(test.what);
        rig->SetCameraState(CameraState::God);
        // Back to the common start, with three quiet frames to let the flag of the previous case
        // fall.
        rig->setPos(start);
        Run(3);
        ASSERT_FALSE(rig->needUpdate);
        // Steps the clock without Run, which would add an update of its own to the ones the case
        // makes.
        StepFrames(1, 0.125f);
        test.frame();
        EXPECT_TRUE(rig->needUpdate) << "after the frame";
        StepFrames(1, 0.125f);
        rig->GCMUpdate();
        EXPECT_TRUE(rig->needUpdate) << "after the next frame's update";
        // The flag lasts through the update after the jump and falls in the one after that, so it
        // does not stay up for good.
        Run(1);
        EXPECT_FALSE(rig->needUpdate);
    }
}

// An action without a time updates the rig at once, so a script that places the camera so every frame ran every
// frame's time twice through the shake, and through a move's phases.
TEST_F(CameraRigTest, ActionsWithoutATimeRunNoFrameTwiceThroughTheShakeOrTheMove) {
    const Ref<AnimationCurve> constant = AnimationCurve::Linear(0, 1, 1, 1);
    rig->StartShake(1, 0.1f, constant, 0, nullptr, 0, nullptr);
    rig->MoveCamera(0, {}, 10, 0, 0, 0, 0, 0, 1, 0);
    // One frame with three updates, as each switch of state makes one. If each took the frame's
    // time, the hold of 1 s would be over in the third frame.
    const auto frame = [this] {
        StepFrames(1, 0.125f);
        rig->SetCameraState(CameraState::Default);
        rig->SetCameraState(CameraState::God);
        rig->GCMUpdate();
    };
    // Seven frames are 0.875 s and fall inside the second that the shake and the hold last; the
    // three frames after them bring it to 1.25 s, past the end of both.
    for (int i = 0; i < 7; ++i)
        frame();
    EXPECT_NEAR(rig->ver(), 30, 1e-3) << "still holding";
    EXPECT_AT(rig->pos() - Vector3(0.1f, 0, 0), 0, 0, -10);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_NEAR(rig->ver(), 20, 1e-3);
    EXPECT_AT(rig->pos(), 0, 0, -10);
}

TEST_F(CameraRigTest, AShakeLeavesACameraThatIsNotPlacedWhereItWas) {
    // Default and Lock leave the position where it is, so each update's shake must come off before the next one's
    // goes on: added up, a paused shake crept away for as long as the pause lasted.
    const Ref<AnimationCurve> flat = AnimationCurve::Linear(0, 1, 1, 1);
    for (const CameraState state : {CameraState::Default, CameraState::Lock}) {
        rig->SetCameraState(state);
        rig->setPos({3, 4, 5});
        rig->StartShake(1, 0.5f, flat, 0, nullptr, 0, nullptr);
        Run(2);
        EXPECT_AT(rig->pos(), 3.5f, 4, 5);
        Time::setTimeScale(0);
        Run(20);
        EXPECT_AT(rig->pos(), 3.5f, 4, 5);
        Time::setTimeScale(1);
        Run(8);
        EXPECT_AT(rig->pos(), 3, 4, 5);
        rig->StartShake(1, 0.5f, flat, 0, nullptr, 0, nullptr);
        Run(1);
        // The new place holds no offset from the shake, so none may be taken off it: subtracting
        // the old 0.5 and adding the new one would give 10 instead of 10.5.
        rig->setPos({10, 0, 0});
        Run(1);
        EXPECT_AT(rig->pos(), 10.5f, 0, 0) << "put elsewhere between two updates";
        rig->EndShake();
        rig->SetCameraState(CameraState::God);
    }
}

TEST_F(CameraRigTest, AnUpdateAllocatesNothing) {
    rig->SetCameraState(CameraState::Focus);
    // Ten seconds for the spin and for the shake keep both running during the measured update.
    rig->RotateSelf({0, 1, 0}, 45, 0, 0, 60, 20, 10);
    rig->StartShake(10, 1, AnimationCurve::Linear(0, 0, 1, 1), 0, nullptr, 0, nullptr);
    Run(1);
    // Moving the caster gives the anchor work to do as well. What the actions and curves allocate
    // when they are made falls before the count is taken.
    caster->setPosition({1, 2, 3});
    const int64_t before = Testing::AllocationCount();
    rig->GCMUpdate();
    EXPECT_EQ(Testing::AllocationCount(), before);
}

TEST_F(CameraRigTest, FindsTheUIWhenThereIsOneAndServesScripts) {
    EXPECT_FALSE(rig->GetUICamera());
    const auto child = [](const Ref<SceneObject>& parent, const char* name) {
        const Ref<SceneObject> object = SceneObject::Create(name);
        object->transform()->SetParent(parent->transform());
        return object;
    };
    const Ref<SceneObject> root = SceneObject::Create("URoot"), canvas = child(root, "Canvas");
    child(root, "UICamera")->AddComponent<Camera>();
    canvas->AddComponent<Canvas>()->planeDistance = 42;
    child(canvas, "NickLayer")->AddComponent<Canvas>();
    // Asks the rig to look for the UI now that the objects exist; at the start of the test there
    // was no UI camera to find.
    rig->SetUICamera();

    // The script sees the same rig through Instance. Its Translate has no time, so the callback
    // has run when the call returns and done can be checked on the next line; the move also takes
    // the state from God to Default.
    Testing::Script().Run(R"(
        local rig, done = native.GameCameraManager.Instance, false
        check.equal({rig.planeDistance, rig:GetUICamera().sceneObject.name}, {42, "UICamera"})
        rig.State = native.CameraState.God
        rig.distance = 3
        rig:GCMUpdate()
        check.near(rig.transform.position.z, -3)
        rig:Translate(native.Vector3(1, 2, 3), 0, 1, function() done = true end)
        check.equal({done, rig.State}, {true, native.CameraState.Default})
    )");
}

TEST(DragOffsetLimitTest, DragsWithinItsLimitsWhileThePointerIsDown) {
    Testing::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(DragOffsetLimit&)> set;
        Vector3 position;
        const char* logged;
    };
    // The pointer goes 300 right and 40 down, and the object moves a tenth of that: z from 3 to
    // -1, and x from 1 to 31 unless the limit of 10 stops it at 11. Where a number cannot be used,
    // the object stays at (1, 2, 3) and a line is logged.
    const Case cases[] = {
        {"limits of 10 each way", [](DragOffsetLimit&) {}, {11, 2, -1}, nullptr},
        {"limits the wrong way round",
         [](DragOffsetLimit& dragger) { std::swap(dragger.xMin, dragger.xMax); },
         {11, 2, -1},
         nullptr},
        {"no limits", [&](DragOffsetLimit& dragger) { dragger.xMax = inf; }, {31, 2, -1}, nullptr},
        {"a limit that is no number", [&](DragOffsetLimit& dragger) { dragger.yMax = nan; }, {1, 2, 3}, "not a number"},
        {"an offset that is no number",
         [&](DragOffsetLimit& dragger) { dragger.xOffset = nan; },
         {1, 2, 3},
         "not finite"},
        {"an endless offset",
         [&](DragOffsetLimit& dragger) {
             dragger.xMax = inf;
             dragger.xOffset = inf;
         },
         {1, 2, 3},
         "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<DragOffsetLimit> dragger = SceneObject::Create()->AddComponent<DragOffsetLimit>();
        dragger->transform()->setPosition({1, 2, 3});
        dragger->Init();
        c.set(*dragger);
        dragger->EditActive = true;
        // Brings the pointer up first and presses it a frame later, so the drag is measured from
        // (100, 100).
        InputFeed::Move(0, {50, 50});
        StepFrames();
        InputFeed::Press(0, {100, 100});
        StepFrames();
        InputFeed::Move(0, {400, 60});
        // Held still for the last frames, the object stays where the drag took it.
        for (int frame = 0; frame < 3; ++frame) {
            StepFrames();
            if (frame > 0)
                EXPECT_AT(dragger->transform()->position(), c.position);
        }
        if (c.logged)
            EXPECT_GT(log.Count(c.logged), 0);
        // The pointer has to be up again, with a frame to notice it, before the next case presses
        // it anew.
        InputFeed::Release(0);
        StepFrames();
        DestroyImmediate(dragger->sceneObject());
    }
}

} // namespace
} // namespace Vesk
