/*
 * Tweens on fresh transforms are stepped with frames of a chosen length, and the values they write
 * are compared with ones worked out by hand. The cases cover eases, loops after a delay, rotation
 * modes, and what becomes of a tween whose target is destroyed.
 */
#include "platform/animation/Tween.h"

#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "support/Allocations.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {

namespace {

TEST(Tween, EveryEaseRunsFromZeroToOneWithoutAJump) {
    // Goes as far as InOutBounce, so an ease listed after it would not be covered.
    for (int ease = 0; ease <= static_cast<int>(Ease::InOutBounce); ++ease)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR(EvaluateEase(Ease(ease), i / 1000.0f), EvaluateEase(Ease(ease), (i + 1) / 1000.0f), 0.05f)
                << ease;
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Default, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InCubic, 0.5f), 0.125f);
}

TEST(Tween, LoopsStartAfterTheDelayAndWriteOnlyTheirAxis) {
    struct Case {
        int loops;
        LoopType type;
        float afterFiveQuarters, atLast;
        bool isActive;
    };
    // Each tween moves y from 4 to 8 in a second. After 1.25 seconds of play, PingPong is on its
    // way back at 7, Incremental is at 8 + 1 = 9 and the endless Restart at 4 + 1 = 5. After 2.5
    // only the endless one still runs, at 6.
    for (const Case& c : {Case{0, LoopType::Restart, 8, 8, false},
                          {2, LoopType::PingPong, 7, 4, false},
                          {2, LoopType::Incremental, 9, 12, false},
                          {-1, LoopType::Restart, 5, 6, true}}) {
        const Ref<Transform> target = SceneObject::Create()->transform();
        const Ref<Tween> tween = Tween::MoveAxis(target, 1, 8, 1, true);
        tween->SetEase(Ease::Linear);
        tween->SetLoops(c.loops, c.type);
        tween->SetDelay(0.5f);
        StepFrames(1, 0.25f);
        // Set during the delay, to show that the start value is read only after it.
        target->setLocalPosition({3, 4, 0});
        StepFrames(6, 0.25f);
        EXPECT_EQ(target->localPosition(), Vector3(3, c.afterFiveQuarters, 0));
        StepFrames(5, 0.25f);
        EXPECT_EQ(target->localPosition().y, c.atLast);
        EXPECT_EQ(tween->isActive(), c.isActive);
    }
}

TEST(Tween, AnEaseCurveWithKeysOutOfOrderIsTakenInOrder) {
    // As a script or a data file may build it: a straight line from (0, 0) to (2, 1), listed backwards.
    const Ref<AnimationCurve> curve = New<AnimationCurve>();
    // The tween's one second spans the curve's two, so a quarter of the way reads the curve at
    // 0.5, gets 0.25 and gives x = 2.
    curve->keys = {{2, 1, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}};
    const Testing::LogCapture log;
    const Ref<Transform> target = SceneObject::Create()->transform();
    Tween::MoveAxis(target, 0, 8, 1, true)->SetEaseCurve(curve);
    StepFrames(1, 0.25f);
    EXPECT_FLOAT_EQ(target->localPosition().x, 2);
    EXPECT_EQ(log.Count("An ease curve lists its keys out of the order of their times"), 1);
}

TEST(Tween, RotationTakesTheWayThatItsModeSays) {
    // The short way from 20 to 300 passes 0 and is halfway at -20, which reads as 340. Unwrapped
    // goes up through 160, and AddLocally heads for 320 through 170.
    for (const auto& [mode, halfway] :
         {std::pair{RotateMode::Shortest, 340}, {RotateMode::Unwrapped, 160}, {RotateMode::AddLocally, 170}}) {
        const Ref<Transform> target = SceneObject::Create()->transform();
        target->setEulerAngles({0, 0, 20});
        Tween::Rotate(target, {0, 0, 300}, 0.5f, mode, false)->SetEase(Ease::Linear);
        StepFrames(1, 0.25f);
        EXPECT_NEAR(target->eulerAngles().z, halfway, 0.01);
    }
}

TEST(Tween, AThousandStepWithoutAllocatingAndEndWithTheirTarget) {
    const Ref<SceneObject> object = SceneObject::Create();
    Ref<Tween> last;
    for (int i = 0; i < 1000; ++i)
        last = Tween::Scale(object->transform(), {2, 2, 2}, 10);
    // Lets the tweens start first, as the count below is about steady stepping.
    StepFrames(2);
    const int64_t before = Testing::AllocationCount();
    StepFrames(5);
    EXPECT_EQ(Testing::AllocationCount(), before);

    // Destroys the target from within a step of its own tweens.
    last->OnUpdate([&] { DestroyImmediate(object); });
    StepFrames(2);
    EXPECT_FALSE(last->isActive());
}

} // namespace

} // namespace Vesk
