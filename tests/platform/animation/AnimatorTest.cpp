/*
 * Clips, a controller and a hero are packed as content, then frames of a chosen length are stepped
 * and the pose of the hero's Leg is read. The Animator and a ClipAnimation sit on the same object
 * and drive the same Leg, so a test lets only one of them play at a time. Lengths such as 0.25 are
 * exact in binary, which lets poses be compared without a tolerance in many places.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/ClipAnimation.h"
#include "platform/assets/Resources.h"
#include "platform/scene/ManualFrames.h"
#include "support/Allocations.h"
#include "support/Content.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {

namespace {

class AnimatorTest : public testing::Test {
protected:
    // Leg rests at y = 2, and only Hit drives y, so that value shows when a pose has been given
    // back. Run also drives a Tail that the hero lacks, and has to play on without it.
    AnimatorTest() {
        Testing::Pack({
            {"builtin.ab/Idle.asset", R"({"$type": "AnimationClip", "wrapMode": "Loop", "curves": [
                {"path": "Leg", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]}]})"},
            {"builtin.ab/Run.asset", R"({"$type": "AnimationClip", "wrapMode": "Loop", "curves": [
                {"path": "Leg", "property": "localPosition.x", "keys": [[0, 0, 4, 4], [1, 4, 4, 4]]},
                {"path": "Tail", "property": "localPosition.x", "keys": [[0, 1]]}]})"},
            {"builtin.ab/Hit.asset", R"({"$type": "AnimationClip", "curves": [
                {"path": "Leg", "property": "localPosition.y", "keys": [[0, 8], [1, 8]]},
                {"path": "Leg", "property": "localEulerAngles.x", "keys": [[0, 0, 170, 170], [1, 170, 170, 170]]},
                {"path": "Leg", "component": "SceneObject", "property": "active", "keys": [[0, 0]]}]})"},
            {"builtin.ab/Brain.asset", R"({"$type": "AnimatorController",
                "parameters": [{"name": "trigger", "value": -1}, {"name": "speed"}, {"name": "poke", "isTrigger": true}],
                "states": [
                    {"name": "stand", "blendParameter": "speed", "blend": [["Idle", 0], ["Run", 1]],
                     "transitions": [{"to": "hit", "parameter": "poke"}]},
                    {"name": "hit", "clip": "Hit", "transitions": [{"to": "stand", "exitTime": 1}]}],
                "anyStateTransitions": [{"to": "hit", "parameter": "trigger", "equals": 7, "duration": 0.5}]})"},
            {"builtin.ab/Hero.template", R"({"children": [{"name": "Leg", "position": [0, 2, 0]}], "components": [
                {"$type": "Animator", "controller": "Brain"},
                {"$type": "ClipAnimation", "enabled": false, "clip": "Run", "clips": ["Hit"]}]})"},
        });
        hero = Instantiate(Resources::Load<SceneObject>("Hero"));
        animator = hero->GetComponent<Animator>();
        leg = hero->transform()->Find("Leg");
    }

    Ref<SceneObject> hero;
    Ref<Animator> animator;
    Ref<Transform> leg;
};

TEST_F(AnimatorTest, BlendsByAParameterWithoutAllocating) {
    animator->Play(0);
    animator->SetFloat("speed", 0.5f);
    StepFrames(2, 0.25f);
    // Half a second into Run gives x = 2 and Idle gives 0, so a speed of 0.5 blends them to 1.
    EXPECT_EQ(leg->localPosition(), Vector3(1, 2, 0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().loop);

    const int64_t before = Testing::AllocationCount();
    // Beyond the last blend value of 1, so Run plays alone. At 1.25 seconds in all it has looped
    // to 0.25, where x is 4 * 0.25 = 1.
    animator->SetFloat("speed", 3);
    StepFrames(3, 0.25f);
    EXPECT_EQ(Testing::AllocationCount(), before);
    EXPECT_EQ(leg->localPosition(), Vector3(1, 2, 0));

    // Without a controller the Leg returns to the pose it had before the clips wrote to it.
    animator->setController(nullptr);
    EXPECT_EQ(leg->localPosition(), Vector3(0, 2, 0));
}

TEST_F(AnimatorTest, CrossFadesOnAParameterAndLeavesAtTheExitTime) {
    animator->SetInteger("trigger", 7);
    // The first frame starts the half-second fade and the second brings it to its middle, where y
    // is halfway from the rest value 2 to 8. Until the fade ends, the current state is still
    // stand.
    StepFrames(2, 0.25f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("stand"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().fullPathHash, Animator::StringToHash("Base Layer.hit"));
    EXPECT_FLOAT_EQ(leg->localPosition().y, 5);

    // One huge step ends the fade in hit, whose curve with the single key 0 switches the Leg off.
    animator->Step(9999);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FALSE(leg->sceneObject()->activeSelf());

    // With trigger back at -1 the any-state transition no longer applies, and hit, past its exit
    // time, goes to stand at once. That state drives neither y nor the active flag, so both return
    // to their defaults.
    animator->SetInteger("trigger", -1);
    StepFrames();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("stand"));
    EXPECT_EQ(leg->localPosition().y, 2);
    EXPECT_TRUE(leg->sceneObject()->activeSelf());

    animator->SetTrigger("poke");
    StepFrames();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("hit"));
    // The transition uses the trigger up, so it does not fire again.
    EXPECT_EQ(animator->GetInteger("poke"), 0);
}

TEST_F(AnimatorTest, ClipsPlayByHandOrOnTheirOwnAndKeepTheirLastPose) {
    // The animator would otherwise write to the same Leg.
    animator->setEnabled(false);
    const auto animation = hero->GetComponent<ClipAnimation>();
    EXPECT_FALSE(animation->Play("Fly"));
    ASSERT_TRUE(animation->Play());
    // The end of this looping clip is 4, not the 0 that a wrapped time would give, and Stop leaves
    // the pose in place.
    animation->GetState()->setNormalizedTime(1);
    animation->Sample();
    animation->Stop();
    EXPECT_EQ(leg->localPosition().x, 4);

    animation->setEnabled(true);
    animation->Play("Hit");
    // Nine steps make 1.125 seconds, just past the end of the one-second clip.
    StepFrames(9, 0.125f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(leg->localRotation(), Quaternion::Euler(170, 0, 0));
}

// Content may list a curve's keys out of the order of their times, and a clip is only played right with them in order:
// it takes them so, with its length from the latest key, and names each such curve once.
TEST(AnimationClipTest, KeysThatContentListsOutOfOrderAreTakenInOrderAndNamed) {
    Testing::Pack({{"builtin.ab/Back.asset", R"({"$type": "AnimationClip", "curves": [
        {"path": "Leg", "property": "localPosition.x", "keys": [[2, 8], [0, 0], [1, 4]]},
        {"path": "Leg", "property": "localPosition.y", "keys": [[0, 1], [1, 1]]}]})"}});
    const Testing::LogCapture log;
    const Ref<AnimationClip> clip = Resources::Load<AnimationClip>("Back");
    EXPECT_EQ(clip->length(), 2);
    EXPECT_FLOAT_EQ(clip->curves()[0]->Evaluate(0.5f), 2);
    // The second curve is in order, so only the first gets a line.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count("Back (Stage.AnimationClip) lists the keys of its curve Leg localPosition.x out of"), 1);
}

} // namespace

} // namespace Vesk
