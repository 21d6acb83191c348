/*
 * Drives battle actors through the real factory and the real pool of spare scene objects, and
 * checks what reaches the scene transform against what the actor records about itself. The fixture
 * gives the tests a newly initialised factory and one actor of kind 0; a test changes it through
 * its public setters and reads back both sides. Much of the rest concerns lifetime: giving back
 * twice, spawning again from inside a callback, and calls on an actor or factory that is already
 * gone. The mirror flag, the view hooks and the billboard switch are static state shared by the
 * tests, so whatever changes one has to put it back.
 */
#include "battle/actors/Cat.h"

#include "battle/actors/AnimLeg.h"
#include "battle/actors/CatDefine.h"
#include "battle/actors/CatMgr.h"
#include "battle/actors/Fish.h"
#include "battle/actors/JumpLeg.h"
#include "battle/actors/Lion.h"
#include "battle/actors/MoveLeg.h"
#include "battle/appearance/AvatarLeg.h"
#include "battle/combat/CatUtil.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/scene/SceneObject.h"
#include "support/Script.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

// Takes the expected point as bare components, whose commas the variadic part carries into the
// Vector3 constructor. It compares by distance, so a NaN in the actual value fails too, as NaN is
// not less than 1e-3. More text can be streamed onto it as with a plain EXPECT_LT.
#define EXPECT_AT(actual, ...) EXPECT_LT(Vector3::Distance(actual, Vector3(__VA_ARGS__)), 1e-3f)

namespace Vesk {
namespace {

// The members are built in the order they are declared, so the factory exists before the actor is
// taken from it. Tests that need another kind or further actors take them from the same factory.
class CatTest : public testing::Test {
protected:
    // Runs after a failed ASSERT as well, so a test may turn the mirror on and leave early. Some
    // tests have destroyed the factory themselves by now, which means Destroy must put up with a
    // second call.
    ~CatTest() override {
        CatUtil::setIsMirror(false);
        factory->Destroy();
    }

    // The comma operator fixes the order: the pool of spare objects is set up first, then the
    // factory, and only then is the instance read.
    const Ref<CatMgr> factory = (DuckLoadMgr::Init(), CatMgr::Init(), CatMgr::Instance());
    const Ref<Cat> cat = factory->GenCat(0);
};

// Pins the state that other tests start from: facing -z, which is an angle of 180, with a radius
// of one half and a height of 1. Values that went through float rotation are compared with a
// tolerance, the recorded ones exactly.
TEST_F(CatTest, AFreshActorFacesBackOnBothSides) {
    EXPECT_AT(cat->dir(), 0, 0, -1);
    EXPECT_NEAR(cat->angle(), 180, 1e-3f);
    EXPECT_EQ(cat->langle(), 180);
    EXPECT_AT(cat->sceneObject()->transform()->forward(), 0, 0, -1);
    EXPECT_TRUE(cat->sceneObject()->transform()->parent() == factory->catPool());
    EXPECT_EQ(cat->radius(), DetNumber(1, 2));
    EXPECT_EQ(cat->height(), DetNumber(1));
}

TEST_F(CatTest, DirectionsOfLengthZeroAreIgnoredAndOthersNormalised) {
    cat->setLdir({0, 0, 0});
    EXPECT_EQ(cat->ldir(), DetVector3(0, 0, -1));
    // The length is 5, so the stored direction is (0.6, 0, 0.8).
    cat->setLdir({3, 0, 4});
    EXPECT_EQ(cat->ldir(), DetVector3(3, 0, 4).Normalize());
    cat->setDir({0, 0, 0});
    EXPECT_AT(cat->dir(), 0, 0, -1);
    // Straight up has no horizontal part to take a heading from. The result is left open here; it
    // just must not turn into NaN and spread into the angle or the position.
    cat->setDir({0, 1, 0});
    EXPECT_FALSE(std::isnan(cat->angle()));
    EXPECT_FALSE(std::isnan(cat->sceneObject()->transform()->position().x));
}

// With fixPos off, a new shake or fly height is remembered but does not move the object by itself.
// The next setPos then applies all of it at once: x is 0 + 1 from the shake, y is 0 + 5 from the
// fly height, z is 2.
TEST_F(CatTest, WithoutFixPosOnlyForcedPlacementsShow) {
    const Ref<Transform> tr = cat->sceneObject()->transform();
    cat->fixPos = false;
    cat->setShakeVec({1, 0, 0});
    cat->SetFlyHeight(5, true);
    EXPECT_AT(tr->position(), 0, 0, 0);
    cat->setPos({0, 0, 2});
    EXPECT_AT(tr->position(), 1, 5, 2);
}

TEST_F(CatTest, TheFlyHeightEasesByTheLandingSpeed) {
    const Ref<Transform> tr = cat->sceneObject()->transform();
    cat->SetFlyHeight(200, false);
    std::vector<float> heights;
    for (int tick = 0; tick < 4; ++tick) {
        cat->Update();
        cat->SetBodyHeight(0);
        heights.push_back(tr->position().y);
    }
    // Each Update moves the height by 90 toward the target and stops on it: 0, 90, 180, then 200
    // instead of 270, and it stays there.
    EXPECT_EQ(heights, (std::vector<float>{90, 180, 200, 200}));
    cat->SetFlyHeight(200, false);
    cat->Update();
    cat->SetFlyHeight(100, false);
    cat->Update();
    cat->SetBodyHeight(0);
    // Descent uses the same step: one Update from 200 toward 100 gives 200 - 90 = 110.
    EXPECT_EQ(tr->position().y, 110);

    // A target left when the actor is given back does not lift its next spawn.
    cat->SetFlyHeight(300, false);
    cat->Del();
    const Ref<Cat> again = factory->GenCat(0);
    // Has to be an ASSERT: the leftover target can only show if the pool hands back the very actor
    // that was given the 300.
    ASSERT_EQ(again, cat);
    again->Update();
    again->SetBodyHeight(0);
    EXPECT_EQ(again->sceneObject()->transform()->position().y, 0);
}

TEST_F(CatTest, AFlyHeightFarFromTheGroundStillLandsAndOneNotFiniteIsRefused) {
    const Ref<Transform> tr = cat->sceneObject()->transform();
    // Past 2^30 a step of 90 is lost in the float's rounding: the ease stood still and never ended.
    const struct {
        float from, to;
    } far[] = {{1e10f, 2e10f}, {2e10f, 1e10f}, {0, 3e38f}};
    // Near 1e10 neighbouring floats are 1024 apart, so adding 90 rounds back to the same number.
    // Such an ease has to end on its target within the three updates, upward and downward alike.
    // From 0 the step still counts, so however far the target is, three updates give 3 * 90 = 270.
    for (const auto& c : far) {
        cat->SetFlyHeight(c.from, true);
        cat->SetFlyHeight(c.to, false);
        for (int tick = 0; tick < 3; ++tick)
            cat->Update();
        cat->SetBodyHeight(0);
        if (c.from != 0)
            EXPECT_EQ(tr->position().y, c.to) << c.from << " to " << c.to;
        else
            EXPECT_EQ(tr->position().y, 270) << "a step that counts is taken as ever";
    }
    cat->SetFlyHeight(5, true);
    for (const float refused : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()})
        for (const bool atOnce : {true, false})
            EXPECT_THROW(cat->SetFlyHeight(refused, atOnce), ArgumentError) << refused;
    // A refused call must not leave a target behind either. Had one been stored, this Update would
    // move the height away from 5.
    cat->Update();
    cat->SetBodyHeight(0);
    EXPECT_EQ(tr->position().y, 5);
}

TEST_F(CatTest, TheColliderIsMadeOnceAndSizedFromTheUnscaledBody) {
    cat->setScale(DetNumber(2));
    cat->BindCollider(7);
    // The second uid renames the object that is already there; a second capsule on it would make
    // the count below 2.
    cat->BindCollider(1001);
    EXPECT_EQ(cat->headGo()->name(), "1001");
    EXPECT_EQ(cat->headGo()->GetComponents<CapsuleCollider>().size(), 1u);
    const Ref<CapsuleCollider> capsule = cat->headGo()->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->radius(), 1.0f);
    EXPECT_EQ(cat->radius(), DetNumber(1));
    cat->setColliderScale(DetNumber(4));
    // The collider scale works on the unscaled radius: 0.5 * 4 = 2. Starting from the scaled
    // radius of 1 would give 4. The height follows in the same way, 1 * 4 = 4.
    EXPECT_EQ(capsule->radius(), 2.0f);
    EXPECT_EQ(capsule->height(), 4.0f);
    cat->setHeight(DetNumber(3));
    // The collider's object sits at the top of the body, at 3, and the capsule's centre hangs half
    // the height below it. That puts the centre at 1.5, the middle of the body.
    EXPECT_AT(cat->headGo()->transform()->localPosition(), 0, 3, 0);
    EXPECT_AT(capsule->center(), 0, -1.5f, 0);
}

// Each setter has to check its number before it writes anything. Position and rotation are
// therefore compared exactly with a snapshot after every refused call, so that a half-applied
// change shows up at the call that made it.
TEST_F(CatTest, ViewNumbersThatAreNotFiniteAreRefusedBeforeAnythingMoves) {
    const Ref<Transform> tr = cat->sceneObject()->transform();
    const Ref<Transform> held = SceneObject::Create("weapon")->transform();
    cat->SetHold(held, 0, {1, 0, 1});
    cat->setPos({2, 0, 2});
    const Vector3 position = tr->position();
    const Quaternion rotation = tr->rotation();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* call;
        std::function<void(float)> run;
    } cases[] = {
        {"pos",
         [&](float bad) {
             cat->setPos({bad, 0, 0});
         }},
        {"dir",
         [&](float bad) {
             cat->setDir({0, 0, bad});
         }},
        {"angle", [&](float bad) { cat->setAngle(bad); }},
        {"shakeVec",
         [&](float bad) {
             cat->setShakeVec({0, bad, 0});
         }},
        {"SetBodyHeight", [&](float bad) { cat->SetBodyHeight(bad); }},
        {"SetFaceCamera", [&](float bad) { cat->SetFaceCamera(nullptr, bad, 0); }},
        {"SetHold",
         [&](float bad) {
             // No transform is passed here, yet the weapon taken up earlier must still be held
             // afterwards. The offset therefore has to be checked before the old hold is touched.
             cat->SetHold(nullptr, 0, {0, 0, bad});
         }},
    };
    for (const auto& c : cases) {
        for (const float bad : {nan, inf, -inf}) {
            EXPECT_THROW(c.run(bad), ArgumentError) << c.call << " " << bad;
            EXPECT_EQ(tr->position(), position) << c.call << " " << bad;
            EXPECT_EQ(tr->rotation(), rotation) << c.call << " " << bad;
        }
    }
    for (const double uid : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(cat->BindCollider(uid), ArgumentError) << uid;
    EXPECT_FALSE(cat->headGo()) << "no collider is made for a uid that is not finite";
    EXPECT_EQ(cat->pos(), Vector3(2, 0, 2));
    // Moves the weapon away by hand. The next placement of the actor pulls it back only if the
    // hold has survived all the refusals.
    held->setPosition({5, 5, 5});
    cat->setPos({3, 0, 3});
    EXPECT_NE(held->position(), Vector3(5, 5, 5)) << "the refused hold left the old one held";
}

// Hiding multiplies the scale by 0.001 instead of setting it to zero: (3, 1, 3) becomes (0.003,
// 0.001, 0.003). Showing must bring back the exact values, without a rounding error left from the
// shrinking.
TEST_F(CatTest, HidingShrinksAndShowingRestoresTheScale) {
    const Ref<Transform> tr = cat->sceneObject()->transform();
    cat->SetScaleExcludeY(DetNumber(3));
    cat->setVisible(false);
    EXPECT_AT(tr->localScale(), 0.003f, 0.001f, 0.003f);
    cat->setVisible(true);
    EXPECT_EQ(tr->localScale(), Vector3(3, 1, 3));
}

TEST_F(CatTest, TheMirrorMovesTheObjectButNotWhatItRecords) {
    CatUtil::setIsMirror(true);
    cat->setPos({2, 0, 1});
    const Ref<Transform> tr = cat->sceneObject()->transform();
    EXPECT_AT(tr->position(), -2, 0, 1);
    // The mirror negates x on the object alone. Code that asks the actor for its position still
    // gets the unmirrored 2.
    EXPECT_AT(cat->transPos(), 2, 0, 1);
    // An actor can opt out while the global flag stays on; the change shows at the next placement.
    cat->useMirror = false;
    cat->setPos({3, 0, 1});
    EXPECT_AT(tr->position(), 3, 0, 1);
}

TEST_F(CatTest, AHeldTransformStaysPinnedUntilReleased) {
    const Ref<Transform> held = SceneObject::Create("held")->transform();
    held->setLocalPosition({5, 0, 0});
    cat->SetHold(held, 90, {0, 0, 3});
    held->setPosition({9, 9, 9});
    // Placing the actor puts the held transform back at the (5, 0, 0) it had when it was taken up.
    // It neither stays at (9, 9, 9) nor follows the actor's own step along x.
    cat->setPos({1, 0, 0});
    EXPECT_AT(held->position(), 5, 0, 0);
    held->setLocalPosition({7, 0, 0});
    // Ends the hold, restoring the local position from before it, but does not give the actor
    // back, which is why it can take up another transform below.
    cat->Dispose();
    EXPECT_AT(held->localPosition(), 5, 0, 0);

    // A held transform that is destroyed counts as none.
    cat->SetHold(held, 0, {0, 0, 0});
    DestroyImmediate(held->sceneObject());
    cat->setPos({2, 0, 0});

    // So does one that went back to the pool with its actor, and so the next spawn that takes it.
    const Ref<Cat> other = factory->GenCat(0);
    const Ref<Transform> root = other->sceneObject()->transform();
    // Holds the body of another actor. Once that actor is given back, the transform is still alive
    // but belongs to the pool and later to some other spawn, so checking that it exists is not
    // enough to know the hold still counts.
    cat->SetHold(root, 0, {0, 0, 0});
    other->Del();
    cat->setPos({3, 0, 0});
    // Which spare object a spawn receives is not assumed, so actors are taken until one gets the
    // body in question. The limit of 100 keeps the loop finite, and the ASSERT after it tells
    // whether the body was found.
    std::vector<Ref<Cat>> spawns{factory->GenCat(0)};
    while (spawns.back()->sceneObject()->transform() != root && spawns.size() < 100)
        spawns.push_back(factory->GenCat(0));
    ASSERT_EQ(spawns.back()->sceneObject()->transform(), root);
    spawns.back()->setPos({20, 0, 0});
    // Neither a later placement of the former holder nor its return may drag the new owner's body
    // away from x = 20.
    cat->setPos({4, 0, 0});
    EXPECT_AT(root->position(), 20, 0, 0);
    cat->Del();
    EXPECT_AT(root->position(), 20, 0, 0);
    for (const Ref<Cat>& spawn : spawns)
        spawn->Del();
}

TEST_F(CatTest, TheCallbackRunsOnceAlsoWhenAPartFailed) {
    int calls = 0;
    const Ref<Fish> fish = factory->GenFish();
    fish->callback = [&] { ++calls; };
    fish->height = DetNumber(9);
    cat->setScale(DetNumber(2));
    // The part fails before the descriptor arrives, so the callback can first run from
    // ReadyToWork. It must run then, and not a second time for the failure.
    cat->Crash("no model");
    cat->ReadyToWork(fish);
    EXPECT_EQ(calls, 1);
    // The size comes neither from the descriptor's 9 nor from a fresh actor's height of 1, which
    // scale 2 would make 2.
    EXPECT_EQ(cat->height(), DetNumber(4));
    EXPECT_EQ(cat->radius(), DetNumber(2));
    EXPECT_FALSE(fish->callback) << "the descriptor went back cleared";
    // The same descriptor comes out of the pool again, with its height back at zero, so nothing
    // carries over to the next user.
    EXPECT_EQ(factory->GenFish(), fish);
    EXPECT_EQ(fish->height, DetNumber());
}

// The callback runs inside ReadyToWork, and the actor it gives back is the one the pool hands out
// next. When the callback returns, the call is still running on an object that now belongs to a
// new spawn, so any cleanup after that point would hit the wrong life of the actor.
TEST_F(CatTest, ACallbackMayGiveTheActorBackAndTakeItAgain) {
    Ref<Cat> again;
    const Ref<Fish> fish = factory->GenFish();
    fish->callback = [&] {
        cat->Del();
        again = factory->GenCat(0);
    };
    cat->Crash("");
    cat->ReadyToWork(fish);
    ASSERT_EQ(again, cat);
    EXPECT_EQ(again->height(), DetNumber(1)) << "the new spawn was not disposed";
    EXPECT_TRUE(again->sceneObject());
}

TEST_F(CatTest, ASecondDelDoesNothing) {
    // Kept from before the return, because a given back actor no longer has an object to ask for.
    const Ref<SceneObject> object = cat->sceneObject();
    const int spares = DuckLoadMgr::Instance()->emptyCount();
    cat->Del();
    cat->Del();
    EXPECT_TRUE(object->transform()->parent() == DuckLoadMgr::Instance()->cachePool());
    // One body goes back for the two calls. The free list is checked in the same way: the first
    // GenCat yields this actor, and the second must yield a different one.
    EXPECT_EQ(DuckLoadMgr::Instance()->emptyCount(), spares + 1);
    EXPECT_EQ(factory->FreeCats(0), 1u);
    EXPECT_EQ(factory->GenCat(0), cat);
    EXPECT_NE(factory->GenCat(0), cat);
    EXPECT_EQ(factory->FreeCats(1), 0u);
}

// Queuing one object twice would later hand it to two users, each believing it is theirs alone.
// Each case returns an object twice and then takes two at once; a double entry would make the two
// the same.
TEST_F(CatTest, WhatIsGivenBackTwiceIsHandedOutOnce) {
    const Ref<Lion> lion = As<Lion>(factory->GenCat(1));
    struct Case {
        const char* what;
        /// Gives one object back twice, then takes two.
        std::function<std::array<Ref<Object>, 2>()> twice;
        // Returns what the case took, so that the cases after it find those objects in the free
        // lists.
        std::function<void(const Ref<Object>&)> giveBack;
    };
    const Case cases[] = {
        // Scripts reach the factory's own returns as well. These come first, while the free lists are empty, so that
        // the two takes meet a spare queued twice.
        {"a model part given back by itself and by the factory",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<AvatarLeg> part = factory->GenAvatarFlag(lion, lion);
             part->Del();
             factory->RecycleAvatarFlag(part);
             return {factory->GenAvatarFlag(lion, lion), factory->GenAvatarFlag(lion, lion)};
         },
         [](const Ref<Object>& given) { As<AvatarLeg>(given)->Del(); }},
        {"an animation driver given back twice by the factory",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<AnimLeg> leg = factory->GenAnimFlag(lion, lion);
             factory->RecycleAnimFlag(leg);
             factory->RecycleAnimFlag(leg);
             return {factory->GenAnimFlag(lion, lion), factory->GenAnimFlag(lion, lion)};
         },
         [](const Ref<Object>& given) { As<AnimLeg>(given)->Del(); }},
        {"a movement driver given back twice by the factory",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<MoveLeg> leg = factory->GenMoveLeg(lion);
             factory->RecycleMoveLeg(leg);
             factory->RecycleMoveLeg(leg);
             return {factory->GenMoveLeg(lion), factory->GenMoveLeg(lion)};
         },
         [](const Ref<Object>& given) { As<MoveLeg>(given)->Del(); }},
        {"a jump driver given back twice by the factory",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<JumpLeg> leg = factory->GenJumpLeg(cat);
             factory->RecycleJumpLeg(leg);
             factory->RecycleJumpLeg(leg);
             return {factory->GenJumpLeg(cat), factory->GenJumpLeg(cat)};
         },
         [](const Ref<Object>& given) { As<JumpLeg>(given)->Del(); }},
        {"a descriptor handed to two actors",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<Fish> fish = factory->GenFish();
             cat->ReadyToWork(fish);
             // The descriptor was already spent by the first actor. Handing it in again must not
             // put it on the free list a second time.
             factory->GenCat(0)->ReadyToWork(fish);
             return {factory->GenFish(), factory->GenFish()};
         },
         [](const Ref<Object>&) {}},
        {"an actor given back by the factory and by itself",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<Cat> given = factory->GenCat(2);
             factory->RecycleCAT(given);
             given->Del();
             return {factory->GenCat(2), factory->GenCat(2)};
         },
         [](const Ref<Object>& given) { As<Cat>(given)->Del(); }},
        {"a movement driver",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<MoveLeg> leg = factory->GenMoveLeg(lion);
             leg->Del();
             leg->Del();
             return {factory->GenMoveLeg(lion), factory->GenMoveLeg(lion)};
         },
         [](const Ref<Object>& given) { As<MoveLeg>(given)->Del(); }},
        {"a jump driver",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<JumpLeg> leg = factory->GenJumpLeg(cat);
             leg->Del();
             leg->Del();
             return {factory->GenJumpLeg(cat), factory->GenJumpLeg(cat)};
         },
         [](const Ref<Object>& given) { As<JumpLeg>(given)->Del(); }},
        {"an animation driver",
         [&]() -> std::array<Ref<Object>, 2> {
             const Ref<AnimLeg> leg = factory->GenAnimFlag(lion, lion);
             leg->Del();
             leg->Del();
             return {factory->GenAnimFlag(lion, lion), factory->GenAnimFlag(lion, lion)};
         },
         [](const Ref<Object>& given) { As<AnimLeg>(given)->Del(); }},
    };
    for (const Case& c : cases) {
        const auto [first, second] = c.twice();
        EXPECT_NE(first, second) << c.what;
        c.giveBack(first);
        c.giveBack(second);
    }
}

TEST_F(CatTest, AGivenBackActorRefusesWhatNeedsItsObject) {
    cat->Del();
    EXPECT_THROW(cat->setPos({1, 2, 3}), Error);
    EXPECT_THROW(cat->setLayer(3), Error);
    // The refused setPos must not have recorded (1, 2, 3) before it failed.
    EXPECT_EQ(cat->lpos(), DetVector3(0, 0, 0));
    // Nor does it take a spare object for a collider it cannot have.
    const int spares = DuckLoadMgr::Instance()->emptyCount();
    EXPECT_THROW(cat->BindCollider(7), Error);
    EXPECT_EQ(DuckLoadMgr::Instance()->emptyCount(), spares);
    EXPECT_FALSE(cat->headGo());
    for (const uint8_t kind : {0, 1, 2}) {
        const Ref<Cat> given = factory->GenCat(kind);
        given->Del();
        // A try block is used in place of EXPECT_THROW so that the message can be compared. It
        // must be the same for all three kinds.
        try {
            given->Dispose();
            ADD_FAILURE() << int(kind) << " was disposed";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "The actor has been given back") << int(kind);
        }
    }
}

// The refusal has to come before a spare object is taken, since there would be no actor to give it
// back. The pool of spares outlives the factory here, so its count can be compared around each
// attempt.
TEST_F(CatTest, ADestroyedFactoryRefusesASpawnBeforeTakingAnything) {
    factory->Destroy();
    for (const uint8_t kind : {0, 1, 2}) {
        const int spares = DuckLoadMgr::Instance()->emptyCount();
        try {
            factory->GenCat(kind);
            ADD_FAILURE() << int(kind) << " was made";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "The actor factory has been destroyed") << int(kind);
        }
        EXPECT_EQ(DuckLoadMgr::Instance()->emptyCount(), spares) << int(kind) << " took a spare object";
        EXPECT_EQ(factory->FreeCats(kind), 0u);
    }
}

TEST_F(CatTest, AClearedViewHookIsNamedBeforeABoundActorMoves) {
    const Ref<Transform> anchor = SceneObject::Create("anchor")->transform();
    anchor->setPosition({5, 0, 5});
    using Copy = void (Cat::*)(const Ref<Transform>&, DetVector3, int);
    // Pairs a static hook with a member function that uses it, so one loop can empty the hook,
    // make the call and look for the hook's name in the error.
    struct Case {
        const char* what;
        CatUtil::VecFunc* hook;
        Copy copy;
        const char* error;
    };
    const Case cases[] = {
        {"CopyTr", &CatUtil::posFunc, &Cat::CopyTr, "CatUtil.posFunc is none"},
        {"CopyTr2", &CatUtil::posFunc, &Cat::CopyTr2, "CatUtil.posFunc is none"},
        {"CopyTrWithoutRotation", &CatUtil::posFunc, &Cat::CopyTrWithoutRotation, "CatUtil.posFunc is none"},
        {"CopyTr4", &CatUtil::posFunc, &Cat::CopyTr4, "CatUtil.posFunc is none"},
        {"CopyTr", &CatUtil::dirFunc, &Cat::CopyTr, "CatUtil.dirFunc is none"},
        {"CopyTr2", &CatUtil::dirFunc, &Cat::CopyTr2, "CatUtil.dirFunc is none"},
        {"CopyTr4", &CatUtil::dirFunc, &Cat::CopyTr4, "CatUtil.dirFunc is none"},
    };
    for (const Case& test : cases) {
        // The hook is static: it is emptied just for this call and put back right after the try
        // block, or the following cases and tests would find it missing.
        const CatUtil::VecFunc kept = std::exchange(*test.hook, {});
        try {
            ((*cat).*test.copy)(anchor, {1, 0, 1}, 90);
            ADD_FAILURE() << test.what << " went through";
        } catch (const Error& error) {
            // Only the start of the message is compared, cut to the length of the expected text,
            // so the message may go on after the name.
            EXPECT_STREQ(std::string(error.what()).substr(0, std::strlen(test.error)).c_str(), test.error) << test.what;
        }
        *test.hook = kept;
        // The actor still has its starting position and direction, so the hooks are checked before
        // the logical placement is written, not only when the view is updated.
        EXPECT_EQ(cat->lpos(), DetVector3(0, 0, 0)) << test.what;
        EXPECT_EQ(cat->ldir(), DetVector3(0, 0, -1)) << test.what;
    }
}

// A hook is foreign code called in the middle of a placement. It may throw, give the actor back,
// or even respawn it before returning. Every copy method is run against each of these, and whoever
// owns the body afterwards must not see any part of the interrupted placement.
TEST_F(CatTest, AViewHookThatFailsOrGivesTheActorBackLeavesItUnplaced) {
    const Ref<Transform> anchor = SceneObject::Create("anchor")->transform();
    anchor->setPosition({5, 0, 5});
    using Copy = void (Cat::*)(const Ref<Transform>&, DetVector3, int);
    const std::pair<const char*, Copy> copies[] = {{"CopyTr", &Cat::CopyTr},
                                                   {"CopyTr2", &Cat::CopyTr2},
                                                   {"CopyTrWithoutRotation", &Cat::CopyTrWithoutRotation},
                                                   {"CopyTr4", &Cat::CopyTr4}};
    // The cases capture these by reference, so each round can put in a new actor and clear the
    // spawn without rebuilding the table.
    Ref<Cat> actor, spawn;
    Vector3 spawnPlaced;
    struct Case {
        const char* what;
        std::function<void()> act;
        /// None when the placement goes through.
        const char* error;
    };
    const Case cases[] = {
        {"fails", [] { throw Error("the hook failed"); }, "the hook failed"},
        {"gives the actor back", [&] { actor->Del(); }, "given back by a view hook"},
        {"gives it back and spawns anew",
         [&] {
             actor->Del();
             spawn = factory->GenCat(0);
             spawn->PosTo({7, 0, 7});
             // Noted inside the hook, before the interrupted copy resumes. If the copy then writes
             // to the new spawn, the position read later differs from this one.
             spawnPlaced = spawn->sceneObject()->transform()->position();
         },
         "given back by a view hook"},
        {"gives the actor back and fails",
         [&] {
             actor->Del();
             throw Error("the hook failed");
         },
         "the hook failed"},
        {"gives it back, spawns anew and fails",
         [&] {
             actor->Del();
             spawn = factory->GenCat(0);
             // The spawn may be the same object as the actor, taken straight back from the free
             // list. It then no longer looks given back, so testing for that alone would not stop
             // the old placement from moving it.
             spawn->PosTo({7, 0, 7});
             spawnPlaced = spawn->sceneObject()->transform()->position();
             throw Error("the hook failed");
         },
         "the hook failed"},
        // The placement goes on with the hooks it began with.
        {"clears the hooks", [] { CatUtil::posFunc = CatUtil::dirFunc = {}; }, nullptr},
    };
    const CatUtil::VecFunc keptPos = CatUtil::posFunc, keptDir = CatUtil::dirFunc;
    for (const auto& [name, copy] : copies) {
        for (const Case& test : cases) {
            const std::string what = std::string(name) + ", a hook that " + test.what;
            actor = factory->GenCat(0);
            spawn = nullptr;
            actor->PosTo({1, 0, 1});
            // Fetched in advance, because after a return the actor cannot be asked for its body
            // any more.
            const Ref<Transform> body = actor->sceneObject()->transform();
            const Vector3 pos = actor->pos(), dir = actor->dir(), placed = body->position();
            const Vector3 facing = body->forward();
            // Acts first and returns the position unchanged, so any difference comes from the act
            // alone. In the case that clears the hooks, this empties the very variable the hook
            // was set in while it is still running.
            CatUtil::posFunc = [&](Vector3 p) {
                test.act();
                return p;
            };
            try {
                ((*actor).*copy)(anchor, {1, 0, 1}, 90);
                EXPECT_FALSE(test.error) << what << " went through";
            } catch (const Error& error) {
                EXPECT_TRUE(test.error && std::strstr(error.what(), test.error)) << what << ": " << error.what();
            }
            CatUtil::posFunc = keptPos;
            CatUtil::dirFunc = keptDir;
            // The outcomes are told apart in this order for a reason: a spawn has to be looked at
            // before the actor's pooled state, because both can be the same object, live again.
            // What remains last is the plain failure, where the record, the view values and the
            // body must all be unchanged.
            if (!test.error) {
                EXPECT_NE(actor->lpos(), DetVector3(1, 0, 1)) << what;
            } else if (spawn) {
                EXPECT_EQ(spawn->lpos(), DetVector3(7, 0, 7)) << what;
                EXPECT_AT(spawn->pos(), 7, 0, 7);
                EXPECT_AT(spawn->sceneObject()->transform()->position(), spawnPlaced.x, spawnPlaced.y, spawnPlaced.z)
                    << what;
            } else if (actor->isPooled()) {
                // Its body went back to the spares as the pool left it.
                if (body)
                    EXPECT_AT(body->localPosition(), 0, 0, 0);
            } else {
                EXPECT_EQ(actor->lpos(), DetVector3(1, 0, 1)) << what;
                EXPECT_EQ(actor->ldir(), DetVector3(0, 0, -1)) << what;
                EXPECT_AT(actor->pos(), pos.x, pos.y, pos.z);
                EXPECT_AT(actor->dir(), dir.x, dir.y, dir.z);
                EXPECT_AT(body->position(), placed.x, placed.y, placed.z);
                EXPECT_AT(body->forward(), facing.x, facing.y, facing.z);
            }
            (spawn ? spawn : actor)->Del();
        }
    }
}

TEST_F(CatTest, OnlyThreeKindsAreMade) {
    EXPECT_THROW(factory->GenCat(3), RangeError);
    EXPECT_EQ(factory->GenCat(2)->GetCatType(), 2);
}

// Setting the flag gives the renderer beneath the actor a material of its own, and clearing it
// destroys that copy and brings the shared one back. The copy's reference then tests false, while
// the shared material must still be alive.
TEST_F(CatTest, PrivateMaterialsAreDestroyedAndTheSharedOnesRestored) {
    const Ref<SceneObject> part = SceneObject::Create("part");
    part->transform()->SetParent(cat->sceneObject()->transform());
    const Ref<MeshRenderer> renderer = part->AddComponent<MeshRenderer>();
    const Ref<Material> shared = New<Material>();
    renderer->setSharedMaterial(shared);
    cat->setClearRenderMaterial(true);
    const Ref<Material> copy = renderer->sharedMaterial();
    EXPECT_NE(copy, shared);
    cat->setClearRenderMaterial(true);
    // Copying again would put a third material here.
    EXPECT_EQ(renderer->sharedMaterial(), copy) << "writing the same value does nothing";
    cat->setClearRenderMaterial(false);
    EXPECT_EQ(renderer->sharedMaterial(), shared);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(shared);
    DestroyImmediate(part);
}

TEST_F(CatTest, ABillboardTurnsTowardTheCameraAndLiftsTowardIt) {
    const Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
    camera->transform()->setPosition({0, 10, -10});
    // The camera is 10 up and 10 back, so the unit direction toward it is (0, 0.707, -0.707). With
    // a lift of 1, that vector is both the new position and the new forward; up is the
    // perpendicular (0, 0.707, 0.707).
    cat->SetFaceCamera(camera, 0, 1);
    const Ref<Transform> tr = cat->sceneObject()->transform();
    // Seen from above at 45 degrees, the actor's face turns up toward the camera, and it comes a unit closer.
    EXPECT_AT(tr->position(), 0, std::sqrt(0.5f), -std::sqrt(0.5f));
    EXPECT_AT(tr->forward(), 0, std::sqrt(0.5f), -std::sqrt(0.5f));
    EXPECT_AT(tr->up(), 0, std::sqrt(0.5f), std::sqrt(0.5f));
    EXPECT_AT(cat->transPos(), 0, std::sqrt(0.5f), -std::sqrt(0.5f));
    // A static switch that overrides the actor's own camera setting from its next placement on. It
    // is turned on again below, both for later tests and because the destroyed camera must be
    // tried with billboards enabled.
    CatDefine::faceCamera = false;
    cat->setPos({0, 0, 1});
    EXPECT_AT(tr->position(), 0, 0, 1);
    EXPECT_AT(tr->up(), 0, 1, 0);
    CatDefine::faceCamera = true;
    DestroyImmediate(camera->sceneObject());
    cat->setPos({0, 0, 2});
    EXPECT_AT(tr->position(), 0, 0, 2) << "a destroyed camera counts as none";
}

// The actor is still live and was never given back, yet its object goes with the factory, and a
// reference held from outside tests false.
TEST_F(CatTest, DestroyingTheFactoryTakesTheLiveActorsObjects) {
    const Ref<SceneObject> object = cat->sceneObject();
    factory->Destroy();
    EXPECT_FALSE(object);
}

TEST_F(CatTest, APartDriverLetGoOfWithNothingClaimedIsFreed) {
    // The script records its owners in a table with weak keys, so an entry lasts only while
    // something else holds the owner. It collects twice because an object with a finalizer is
    // finalized in one cycle and freed in a later one, and only then lets go of what it held.
    // Survivors are counted by kind, so a failure names the way of letting go that leaks.
    Testing::Script script;
    // Each driver is the only holder of its owner, which so lives exactly as long as the driver.
    script.Run(R"(
        local Factory = native.Brenn.BrennEngine.Base.CatMgr
        owners = setmetatable({}, {__mode = "k"})
        local function owner(kind)
            local self = {GetLen = function() return 0 end, OK = function() end, Crash = function() end}
            owners[self] = kind
            return self
        end
        for round = 1, 50 do
            local a = owner("model part")
            Factory.Instance:GenAvatarFlag(a, a)
            a = owner("model part asked for nothing")
            Factory.Instance:GenAvatarFlag(a, a):ReadyToWork(0, 0)
            a = owner("animation driver")
            Factory.Instance:GenAnimFlag(a, a)
            a = owner("animation driver given back")
            Factory.Instance:GenAnimFlag(a, a):Dispose()
        end
        collectgarbage()
        collectgarbage()
        local alive = {}
        for _, kind in pairs(owners) do alive[kind] = (alive[kind] or 0) + 1 end
        check.equal(alive, {})
    )");
}

} // namespace
} // namespace Vesk
