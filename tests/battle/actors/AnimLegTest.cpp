/*
 * Checks how the leg part of an actor drives an animator: a state request becomes a number in the
 * integer parameter "trigger", and a stand-to-walk blend becomes the float parameter "speed". The
 * fixture makes a lion through the factory, a controller of four states and a separate body with
 * an animator, and Bind joins them, before or after the first requests. Time then passes in ticks
 * of 0.05 s, in which the animator steps first and the leg reads the state it reached. Results are
 * read back from the animator's parameters, its current state and the log.
 */
#include "battle/actors/AnimLeg.h"

#include "battle/actors/CatMgr.h"
#include "battle/actors/Lion.h"
#include "battle/actors/StateLegUtil.h"
#include "platform/animation/Animator.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"
#include "support/LogCapture.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Vesk {
namespace {

// Without transitions of its own a state has no way out by itself, so "hit" and "skill" last until
// a trigger or a direct play leaves them.
AnimatorState State(std::string name, std::vector<AnimatorTransition> transitions = {}) {
    AnimatorState state;
    state.name = std::move(name);
    state.transitions = std::move(transitions);
    return state;
}

// The transition is taken once "trigger" equals the given number, which must match the number that
// StateLegUtil::Add got for the same state.
AnimatorTransition On(std::string to, int trigger) {
    return {.to = std::move(to), .parameter = "trigger", .equals = trigger};
}

class AnimLegTest : public testing::Test {
protected:
    // The members below are initialised before this body runs, so the lion and its leg already
    // exist when the state table is filled.
    AnimLegTest() {
        StateLegUtil::Clear();
        StateLegUtil::StandID = StateLegUtil::Add("stand", 0);
        attack = StateLegUtil::Add("attack", 1);
        hit = StateLegUtil::Add("hit", 2);
        skill = StateLegUtil::Add("skill", 3);
        AnimatorState stand = State("stand");
        stand.blendParameter = "speed";
        // "trigger" starts at -1, which matches no transition. The last list applies from whatever
        // state is current: "hit" can be reached from "attack", whose own transition leads only to
        // "stand" after one full play.
        controller =
            New<AnimatorController>(std::vector<AnimatorParameter>{{"trigger", -1}, {"speed", 0}},
                                    std::vector<AnimatorState>{stand, State("attack", {{.to = "stand", .exitTime = 1}}),
                                                               State("hit"), State("skill")},
                                    std::vector<AnimatorTransition>{On("attack", 1), On("hit", 2), On("skill", 3)});
        animator = body->AddComponent<Animator>();
    }

    ~AnimLegTest() override { factory->Destroy(); }

    /// A logic tick, with the animator advanced as the frames would have.
    void Tick() {
        // The animator goes first so that a transition asked for earlier is taken before the leg
        // looks. In the other order the leg would notice a reached state one tick late.
        if (animator)
            animator->Step(0.05f);
        leg->Update();
    }

    // Reads -1 when no request is pending, since the leg resets the number once the state is
    // reached.
    int Trigger() const { return animator->GetInteger("trigger"); }
    int Current() const { return animator->GetCurrentAnimatorStateInfo().fullPathHash; }

    // The comma expression sets up the pool and then the factory before the instance is read. The
    // order of the declarations matters too: the lion needs the factory, and the leg needs the
    // lion.
    const Ref<CatMgr> factory = (DuckLoadMgr::Init(), CatMgr::Init(), CatMgr::Instance());
    const Ref<Lion> lion = As<Lion>(factory->GenCat(1));
    const Ref<AnimLeg> leg = lion->animLeg();
    const Ref<SceneObject> body = SceneObject::Create("body");
    Ref<AnimatorController> controller;
    Ref<Animator> animator;
    int attack = 0, hit = 0, skill = 0;
};

TEST_F(AnimLegTest, BlendsInWholeTicksAndShowsTheFramesBetween) {
    leg->Bind(animator, controller);
    leg->SetMixValue(1, 0.2f);
    std::vector<float> values;
    // 0.2 s is four ticks of 0.05 s, so each Update adds 0.25.
    for (int tick = 0; tick < 4; ++tick) {
        leg->Update();
        values.push_back(animator->GetFloat("speed"));
        if (tick == 0) {
            // Asking again for the blend already running must not restart it, or the values after
            // this tick would lag behind.
            leg->SetMixValue(1, 0.2f);
            // A third of the way from 0.25 to the next tick's 0.5 is 0.25 + 0.25 / 3 = 1/3. The
            // tick values themselves stay unaffected.
            leg->UpdateShow(1 / 3.0f);
            EXPECT_NEAR(animator->GetFloat("speed"), 1 / 3.0f, 1e-5f);
        }
    }
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    // A time of 0 sets the value at once, with no Update needed.
    leg->SetMixValue(0, 0);
    EXPECT_EQ(animator->GetFloat("speed"), 0);
}

TEST_F(AnimLegTest, ABlendOfNumbersThatAreNotFiniteIsRefusedAndTheRunningOneGoesOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The last pair is finite but refused as well: 1e6 s would be 20 million ticks.
    const std::pair<float, float> refused[] = {{nan, 0.2f}, {inf, 0.2f}, {-inf, 0}, {1, nan},
                                               {1, inf},    {0, -inf},   {1, 1e6f}};
    // Unbound, the value would wait for the controller; bound, it would go to the animator or blend for ever.
    lion->SetMixValue(0.5f, 0);
    for (const auto& [value, time] : refused)
        EXPECT_THROW(lion->SetMixValue(value, time), ArgumentError) << value << " over " << time;
    leg->Bind(animator, controller);
    // The 0.5 set before binding arrives here, which shows that none of the refused calls replaced
    // the waiting value.
    EXPECT_EQ(animator->GetFloat("speed"), 0.5f);
    // From 0.5 over two ticks: 0.75 after the first Update and 1 after the second. A refused call
    // that restarted or dropped the blend would miss the 1.
    lion->SetMixValue(1, 0.1f);
    leg->Update();
    for (const auto& [value, time] : refused)
        EXPECT_THROW(lion->SetMixValue(value, time), ArgumentError) << value << " over " << time;
    leg->Update();
    EXPECT_EQ(animator->GetFloat("speed"), 1) << "the blend of two ticks ended on time";
}

TEST_F(AnimLegTest, AFrameStepBelowZeroOrNotANumberSendsTheAnimatorNoBlendBeyondItsEnds) {
    leg->Bind(animator, controller);
    lion->SetMixValue(1, 0.2f);
    leg->Update();
    for (const float step : {-0.5f, -std::numeric_limits<float>::infinity()})
        EXPECT_THROW(lion->UpdateShow(step), ArgumentError) << step;
    EXPECT_EQ(animator->GetFloat("speed"), 0.25f);
    lion->UpdateShow(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(animator->GetFloat("speed"), 0.25f) << "a step that is no number counts as none";
    // Half of the step from 0.25 to 0.5 is added: 0.25 + 0.125 = 0.375.
    lion->UpdateShow(0.5f);
    EXPECT_EQ(animator->GetFloat("speed"), 0.375f) << "the frames between ticks still show";
}

TEST_F(AnimLegTest, SpeedsAndTimesThatTheAnimatorCannotTakeAreRefusedBeforeTheStateChanges) {
    leg->Bind(animator, controller);
    // Speed 2 leaves the animator at 1 / 2 = 0.5, a value unlike the default 1, so a refused call
    // that touched the speed would show.
    lion->SetAnim(attack, 2);
    Tick();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* call;
        std::function<void(float)> run;
        std::vector<float> refused;
    } cases[] = {
        {"SetAnim", [&](float speed) { lion->SetAnim(hit, speed); }, {0, nan, inf, -inf}},
        {"PlayAnim's speed", [&](float speed) { lion->PlayAnim(hit, 0, speed); }, {0, nan, inf}},
        {"PlayAnim's time", [&](float rate) { lion->PlayAnim(hit, rate, 1); }, {nan, inf}},
        {"SetAnimSpeed", [&](float speed) { lion->SetAnimSpeed(speed); }, {nan, inf, -inf}},
    };
    // State, trigger and speed are all compared after each throw, because a check made too late
    // could have sent one of them already.
    for (const auto& c : cases)
        for (const float bad : c.refused) {
            EXPECT_THROW(c.run(bad), ArgumentError) << c.call << " " << bad;
            EXPECT_EQ(Current(), attack) << c.call << " " << bad;
            EXPECT_EQ(Trigger(), -1) << c.call << " " << bad;
            EXPECT_EQ(animator->speed, 0.5f) << c.call << " " << bad;
        }
}

TEST_F(AnimLegTest, AStateAskedForEarlyPlaysWhenBound) {
    lion->SetAnim(attack, 2);
    lion->SetMixValue(1, 0.2f);
    // Before binding, the hash already reports the requested state.
    EXPECT_EQ(leg->hash(), attack);
    leg->Bind(animator, controller);
    EXPECT_EQ(Current(), attack);
    // The 0.2 s blend is not played out after binding; its end value is applied directly.
    EXPECT_EQ(animator->GetFloat("speed"), 1);
    Tick();
    EXPECT_EQ(Trigger(), -1);
    EXPECT_EQ(animator->speed, 1) << "the early request's speed is not kept";

    // Another state goes through the controller's transitions, at 1 / speed once reached.
    lion->SetAnim(hit, 2);
    EXPECT_EQ(Trigger(), 2);
    Tick();
    EXPECT_EQ(leg->hash(), hit);
    EXPECT_EQ(Trigger(), -1);
    EXPECT_EQ(animator->speed, 0.5f);
    // Moves the state's time away from 0, so that the 0 read below can only come from a restart.
    animator->Step(0.3f);
    lion->SetAnim(hit, -1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0) << "the current state restarts";
}

TEST_F(AnimLegTest, ReplacementsRedirectRequestsAndReachedStates) {
    leg->Bind(animator, controller);
    // From here a request for "skill" sends the number of "hit", 2 instead of 3.
    lion->SetReplace(skill, hit);
    lion->SetAnim(skill, -1);
    EXPECT_EQ(Trigger(), 2);
    Tick();
    EXPECT_EQ(Current(), hit);

    lion->PlayAnim(StateLegUtil::StandID, 0, -1);
    Tick();
    EXPECT_EQ(Current(), StateLegUtil::StandID);
    // Written straight to the animator, the 3 bypasses the leg's redirection and "skill" is really
    // entered. The leg finds it there on its Update and sends 2, so "hit" follows one tick later.
    animator->SetInteger("trigger", 3);
    Tick();
    EXPECT_EQ(leg->hash(), skill);
    EXPECT_EQ(Trigger(), 2) << "sent on to the replacement";
    Tick();
    EXPECT_EQ(Current(), hit);

    // Quitting a state that is not current does nothing; quitting the current one sends 0, the
    // number of "stand".
    lion->QuitAnim(attack);
    EXPECT_EQ(Current(), hit);
    lion->QuitAnim(hit);
    EXPECT_EQ(Trigger(), 0);
}

TEST_F(AnimLegTest, AWalkOrderedAtEveryTickBlendsTowardWalkingAsOneWalkDoes) {
    leg->Bind(animator, controller);
    const auto blend = [&](bool againAtEachTick, bool alongWaypoints) {
        lion->PosTo({0, 0, 0});
        Tick();
        std::vector<float> values;
        for (int tick = 0; tick < 5; ++tick) {
            // The destination moves by 1 each tick, so every repeated order is a new one and
            // cannot be dismissed as a duplicate.
            const DetVector3 dest(20 + tick, 0, 0);
            if (tick == 0 || againAtEachTick) {
                if (alongWaypoints)
                    lion->MoveList({dest}, {});
                else
                    lion->MoveTo(dest, {});
            }
            animator->Step(0.05f);
            // The whole actor is updated here, not just the leg, since the walk itself has to
            // advance for the blend to follow it.
            lion->Update();
            values.push_back(animator->GetFloat("speed"));
        }
        lion->Stop();
        Tick();
        EXPECT_EQ(animator->GetFloat("speed"), 0.75f) << "a stop blends toward standing";
        // 0.75 needs three more ticks to fall to 0, where the next run must start for its values
        // to be comparable.
        for (int tick = 0; tick < 3; ++tick)
            Tick();
        return values;
    };
    const std::vector<float> once = blend(false, false);
    EXPECT_EQ(once, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1}));
    EXPECT_EQ(blend(true, false), once);
    EXPECT_EQ(blend(true, true), once);
}

TEST_F(AnimLegTest, ObjectsFollowTheStandAndWalkBlend) {
    leg->Bind(animator, controller);
    Tick();
    const Ref<SceneObject> walking = SceneObject::Create("walking");
    const Ref<SceneObject> standing = SceneObject::Create("standing");
    const Ref<SceneObject> attacking = SceneObject::Create("attacking");
    const Ref<SceneObject> gone = SceneObject::Create("gone");
    lion->SetMoveShow(walking);
    lion->SetStandShow(standing);
    lion->SetShowGo(attack, attacking);
    lion->SetUnshowGo(attack, gone);
    EXPECT_FALSE(walking->activeSelf());
    EXPECT_TRUE(standing->activeSelf());
    EXPECT_FALSE(attacking->activeSelf());
    // One tick brings the blend to 0.25, and that already counts as walking: the objects swap at
    // the start of the blend, not at its end.
    lion->SetMixValue(1, 0.2f);
    leg->Update();
    EXPECT_TRUE(walking->activeSelf());
    EXPECT_FALSE(standing->activeSelf());

    lion->SetAnim(attack, -1);
    Tick();
    EXPECT_TRUE(attacking->activeSelf());
    EXPECT_FALSE(walking->activeSelf());
    // The lion still refers to this object when it is deleted, so Del must cope with a destroyed
    // one while it shows the others again.
    DestroyImmediate(gone);
    lion->Del();
    for (const Ref<SceneObject>& object : {walking, standing, attacking})
        EXPECT_TRUE(object->activeSelf()) << object->name();
}

TEST_F(AnimLegTest, AnotherActorsObjectGivenBackToThePoolIsNoLongerShownOrHidden) {
    leg->Bind(animator, controller);
    Tick();
    const Ref<Cat> rider = factory->GenCat(0);
    const Ref<SceneObject> saddle = rider->sceneObject();
    lion->SetUnshowGo(attack, saddle);
    lion->SetStandShow(saddle);
    rider->Del();
    lion->SetAnim(attack, -1);
    Tick();
    // Parked, then taken by the next spawn, which shows it as its own.
    std::vector<Ref<Cat>> spawns{factory->GenCat(0)};
    // The pool may hand out other parked objects first, so actors are spawned until one holds the
    // saddle. The limit of 100 keeps a failure from looping for ever.
    while (spawns.back()->sceneObject() != saddle && spawns.size() < 100)
        spawns.push_back(factory->GenCat(0));
    ASSERT_EQ(spawns.back()->sceneObject(), saddle);
    // Back to "stand" first, so that "attack" is entered anew and would apply its hiding to the
    // saddle if the lion still held it.
    lion->PlayAnim(StateLegUtil::StandID, 0, -1);
    Tick();
    EXPECT_EQ(Current(), StateLegUtil::StandID);
    lion->SetAnim(attack, -1);
    Tick();
    EXPECT_EQ(Current(), attack);
    EXPECT_TRUE(saddle->activeSelf()) << "hidden by an attack of the actor that held it before";
    lion->Del();
    for (const Ref<Cat>& spawn : spawns)
        spawn->Del();
}

TEST_F(AnimLegTest, NothingIsSentToAnAnimatorThatIsGone) {
    leg->Bind(animator, controller);
    lion->SetMixValue(1, 0.2f);
    leg->Update();
    // The animator goes with its body while a blend is half done; the calls after this must return
    // without throwing.
    DestroyImmediate(body);
    leg->UpdateShow(0.5f);
    leg->Update();
    leg->Update();
    EXPECT_FALSE(leg->animReady());
    lion->SetAnim(attack, -1);
    lion->SetAnimSpeed(2);
    lion->Del();
}

TEST_F(AnimLegTest, AnIdThePoolRefusesLeavesTheLastLoadDone) {
    leg->ReadyToWork(0);
    ASSERT_TRUE(leg->done());
    // The refusal has to come before the finished load is given up, or done() would turn false
    // with nothing left to complete it.
    for (const int id : {9999, -1}) {
        EXPECT_THROW(leg->ReadyToWork(id), ArgumentError) << id;
        EXPECT_TRUE(leg->done()) << id;
    }
}

TEST_F(AnimLegTest, AStateTheControllerOrTheTableLacksIsNamedOnceAndChangesNothing) {
    // "cast" has a row in the table but no state in the controller, while "dance" has neither and
    // can be named only by its hash.
    const int cast = StateLegUtil::Add("cast", 4);
    const int dance = Animator::StringToHash("Base Layer.dance");
    controller->setName("Brain");
    struct Case {
        const char* what;
        std::function<void()> ask;
        std::string logged;
        bool early = false;
    };
    const Case cases[] = {
        {"asked for, in the table only", [&] { lion->SetAnim(cast, -1); }, "Brain has no state 4"},
        {"played, in the table only", [&] { leg->PlayAnim(cast, 0, 1); }, "Brain has no state 4"},
        {"asked for, in neither", [&] { lion->SetAnim(dance, -1); },
         Format("names the state of hash {0}; the controller Brain", dance)},
        {"asked for before the controller came", [&] { lion->SetAnim(cast, -1); }, "Brain has no state 4", true},
    };
    for (const Case& test : cases) {
        // Each case captures afresh, because three of them expect the same line exactly once.
        Testing::LogCapture log;
        if (test.early) {
            // Unbinds the leg that the previous case left bound, so both requests really come
            // before the controller.
            leg->Dispose();
            test.ask();
            test.ask();
            leg->Bind(animator, controller);
            Tick();
        } else {
            leg->Bind(animator, controller);
            // The previous case ended in "attack"; starting from "stand" makes any unwanted change
            // of state visible.
            leg->PlayAnim(StateLegUtil::StandID, 0, 1);
            Tick();
            test.ask();
            Tick();
            test.ask();
        }
        // One more tick gives a second report the chance to appear before the lines are counted.
        Tick();
        EXPECT_EQ(log.Count(test.logged), 1) << test.what;
        EXPECT_EQ(Current(), StateLegUtil::StandID) << test.what;
        lion->SetAnim(attack, -1);
        Tick();
        EXPECT_EQ(Current(), attack) << test.what << ": a known state still plays after it";
    }
}

TEST_F(AnimLegTest, WithoutAnAnimatorThePartFails) {
    Testing::LogCapture log;
    // A missing animator is reported in the log and leaves the part not ready; Bind does not
    // throw.
    leg->Bind(nullptr, controller);
    EXPECT_FALSE(leg->animReady());
    EXPECT_EQ(log.Count("no animator"), 1);
}

} // namespace
} // namespace Vesk
