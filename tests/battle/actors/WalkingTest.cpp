/*
 * Drives pooled battle actors tick by tick and checks where their logic position, their pathing
 * agent and their displayed position end up. The logic moves in Update, while UpdateShow moves the
 * displayed position between ticks by a step measured in ticks. Moves, shifts and jumps each take
 * a callback, and many cases here pin down when it fires, when it is dropped and what it may do to
 * its own actor. The pathing flag, the grid map and the trace hook are global state, so a test
 * that changes one puts it back before it ends.
 */
#include "battle/actors/CatMgr.h"
#include "battle/actors/JumpLeg.h"
#include "battle/actors/Lion.h"
#include "battle/actors/Lynx.h"
#include "pathfinding/GridMaps.h"
#include "pathfinding/crowd/BattleTrace.h"
#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/SceneObject.h"
#include "support/LogCapture.h"
#include "support/Script.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

#include <limits>

// The components go in as variadic arguments, so a Vector3 can be spelled out as three numbers.
// The tolerance covers the conversion from fixed-point logic to float positions.
#define EXPECT_AT(actual, ...) EXPECT_LT(Vector3::Distance(actual, Vector3(__VA_ARGS__)), 1e-3f)

namespace Vesk {
namespace {

class WalkingTest : public testing::Test {
protected:
    // Destroy runs while the fixture's own references are still held, because members are released
    // only after this body. A test may already have called Destroy itself, so a second call has to
    // be harmless.
    ~WalkingTest() override { factory->Destroy(); }

    // The comma expression fixes the order: the load manager, then the factory, then the instance.
    // It also has to stay above the actors, since members are initialized in the order of
    // declaration.
    const Ref<CatMgr> factory = (DuckLoadMgr::Init(), CatMgr::Init(), CatMgr::Instance());
    const Ref<Lion> lion = As<Lion>(factory->GenCat(1));
};

TEST_F(WalkingTest, TheAgentsRadiusFollowsTheActors) {
    ASSERT_TRUE(lion);
    EXPECT_EQ(lion->agent()->originRadius(), DetNumber::FromRaw(6250));
    lion->setRadius(DetNumber(1));
    // The agent's radius is radius times scale times agent scale, with the last starting at 5/4.
    // Radius 1 gives 5/4, scale 2 then gives 5/2, and agent scale 1 leaves 2. A scale that
    // excludes Y does not enter the product.
    EXPECT_EQ(lion->agent()->originRadius(), DetNumber(5, 4));
    lion->setScale(DetNumber(2));
    EXPECT_EQ(lion->agent()->originRadius(), DetNumber(5, 2));
    lion->setAgentScale(DetNumber(1));
    EXPECT_EQ(lion->agent()->originRadius(), DetNumber(2));
    lion->SetScaleExcludeY(DetNumber(3));
    EXPECT_EQ(lion->agent()->originRadius(), DetNumber(2));
    // The vertical part of a direction is dropped, so an actor stays upright whatever it is told
    // to face.
    lion->setDir({1, 5, 0});
    EXPECT_AT(lion->dir(), 1, 0, 0);
}

TEST_F(WalkingTest, ScriptsReadThePropertiesWhoseSettersItOverrides) {
    Testing::Script script;
    script.Set("lion", Ref<Cat>(lion));
    // The radius reads back as 2 although 1 was written, because the getter includes the scale of
    // 2 but not the agent scale.
    script.Run(R"(
        lion.radius, lion.scale, lion.dir = native.DetNumber(1), native.DetNumber(2), native.Vector3(1, 5, 0)
        check.equal({lion.radius.intValue, lion.scale.intValue, lion.dir.y}, {2, 2, 0})
    )");
}

TEST_F(WalkingTest, ARefusedLayerIsNotKept) {
    // The layer has to be checked before it is stored, otherwise the throw would leave -2 behind
    // for later pathing.
    EXPECT_THROW(lion->setPathLayer(-2), RangeError);
    EXPECT_EQ(lion->pathLayer(), -1);
}

// Nothing else places an actor that stands still while the camera does, so a lift eased in the ticks never showed.
TEST_F(WalkingTest, AStandingActorShowsItsFlyHeightAsTheTicksEaseIt) {
    const Ref<Lynx> lynx = As<Lynx>(factory->GenCat(2));
    const ScopeExit giveBack([&] { lynx->Del(); });
    for (const Ref<Cat>& actor : {Ref<Cat>(lion), Ref<Cat>(lynx)}) {
        SCOPED_TRACE(actor->GetCatType());
        actor->SetFlyHeight(100, false);
        std::vector<float> heights;
        for (int tick = 0; tick < 3; ++tick) {
            actor->Update();
            heights.push_back(actor->sceneObject()->transform()->position().y);
        }
        // The height eases in over two ticks, 90 and then 100, and the third tick shows that it
        // settles without overshooting.
        EXPECT_EQ(heights, (std::vector<float>{90, 100, 100}));
        // Without fixPos a tick no longer forces the placement of a standing actor, so the drop to
        // 0 does not show and the object stays at 100.
        actor->fixPos = false;
        actor->SetFlyHeight(0, false);
        actor->Update();
        EXPECT_EQ(actor->sceneObject()->transform()->position().y, 100) << "only forced placements show";
    }
}

TEST_F(WalkingTest, AnArrivalCallbackThatRaisesIsLoggedAndTheTickFinishes) {
    Testing::LogCapture log;
    lion->SetFlyHeight(100, false);
    // The target is 1 away and a tick covers 1.2, so the callback fires, and throws, inside the
    // first Update.
    lion->MoveTo({1, 0, 0}, [] { throw Error("the script's arrival callback broke"); });
    lion->Update();
    EXPECT_FALSE(lion->moving());
    EXPECT_EQ(log.Count("the script's arrival callback broke"), 1);
    // The actor is placed again to make the eased height readable. The 90 proves that the part of
    // the tick that follows the callback still ran.
    lion->PosTo({2, 0, 0});
    EXPECT_AT(lion->transPos(), 2, 90, 0) << "the base tick eased the fly height after the arrival";

    const Ref<Lynx> lynx = As<Lynx>(factory->GenCat(2));
    lynx->SetFlyHeight(100, false);
    // A rise of one tick at speed 0 gains no height, so the landing and its callback come in the
    // first Update.
    lynx->StartToJump(0, 0, 1, 1, nullptr, [] { throw Error("the script's landing callback broke"); });
    lynx->Update();
    EXPECT_EQ(log.Count("the script's landing callback broke"), 1);
    lynx->PosTo({2, 0, 0});
    EXPECT_AT(lynx->transPos(), 2, 90, 0);
    lynx->Del();
}

TEST_F(WalkingTest, AStraightMoveTakesWholeTicksAndRecordsItsDistance) {
    lion->RecordMoveDistance(true);
    int arrived = 0;
    lion->MoveTo({6, 0, 0}, [&] { ++arrived; });
    EXPECT_EQ(lion->ldir(), DetVector3(1, 0, 0));
    // At 6/5 a tick the four ticks reach 1.2, 2.4, 3.6 and 4.8. The fifth reaches 6 exactly, and
    // only that one may call back.
    for (int tick = 1; tick <= 4; ++tick) {
        lion->Update();
        EXPECT_EQ(lion->lpos(), DetVector3(DetNumber(6 * tick, 5), DetNumber(), DetNumber()));
        // Following agents, the view shows only where the agent moves.
        lion->UpdateShow(0.5f);
        EXPECT_AT(lion->pos(), 1.2f * tick, 0, 0);
    }
    EXPECT_EQ(arrived, 0);
    lion->Update();
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(lion->moving());
    EXPECT_EQ(lion->lpos(), DetVector3(6, 0, 0));
    EXPECT_EQ(lion->agent()->pos(), DetVector3(6, 0, 0));
    // The distance is a sum of fixed-point lengths, each of which may be rounded, so a few raw
    // units of error are allowed.
    EXPECT_LE(DetNumber::Abs(lion->moveDistance() - DetNumber(6)), DetNumber::FromRaw(5));

    // Moving to where it stands arrives at the first tick without turning.
    lion->MoveTo({6, 0, 0}, [&] { ++arrived; });
    lion->Update();
    EXPECT_EQ(arrived, 2);
    EXPECT_EQ(lion->ldir(), DetVector3(1, 0, 0));
}

TEST_F(WalkingTest, TheOldPathingRunsTheViewAheadOfTheLogic) {
    JPSDefine::newPathing = false;
    lion->MoveTo({6, 0, 0}, {});
    lion->Update();
    lion->UpdateShow(0.5f);
    // One tick puts the logic at 1.2, and half a tick more at the same speed puts the view at 1.8.
    // The long step that follows is cut off at the destination, 6.
    EXPECT_AT(lion->pos(), 1.8f, 0, 0);
    lion->UpdateShow(9);
    EXPECT_AT(lion->pos(), 6, 0, 0);
    JPSDefine::newPathing = true;
}

TEST_F(WalkingTest, AMoveFrozenBySpeedKeepsItsViewWithTheLogic) {
    JPSDefine::newPathing = false;
    // The flag is static and outlives the fixture, so leaving it off would change the pathing of
    // the tests that run afterwards.
    const ScopeExit restore([] { JPSDefine::newPathing = true; });
    const std::vector<DetVector3> waypoints = {{6, 0, 0}};
    for (const bool list : {false, true}) {
        lion->PosTo({0, 0, 0});
        // The previous pass ends at speed -1, so the speed has to be restored before the next move
        // can start.
        lion->SetMoveSpeed(DetNumber(6, 5));
        if (list)
            lion->MoveList(waypoints, {});
        else
            lion->MoveTo({6, 0, 0}, {});
        lion->Update();
        // Stunned on the way, and from the start.
        for (const DetNumber speed : {DetNumber::zero(), DetNumber(-1)}) {
            lion->SetMoveSpeed(speed);
            for (int frame = 0; frame < 20; ++frame) {
                lion->UpdateShow(0.5f);
                // Two half steps of the view go with each tick, which makes 20 frames equal to 10
                // ticks. A view that still ran ahead would have drifted well past 1.2 by then.
                if (frame % 2 == 1)
                    lion->Update();
            }
            EXPECT_EQ(lion->lpos(), DetVector3(DetNumber(6, 5), DetNumber(), DetNumber())) << list;
            EXPECT_AT(lion->pos(), 1.2f, 0, 0) << list << " at speed " << speed.value();
        }
    }
    // The speed is still -1 here. With nothing travelled, the view must stay at the start and must
    // not jump to the end of the segment.
    lion->PosTo({0, 0, 0});
    lion->MoveTo({6, 0, 0}, {});
    lion->UpdateShow(0.5f);
    EXPECT_AT(lion->pos(), 0, 0, 0) << "a move begun at speed -1 shows no destination";
}

TEST_F(WalkingTest, AFrameStepOfAnyLengthKeepsTheViewOnTheSegment) {
    JPSDefine::newPathing = false;
    struct Case {
        const char* what;
        float step;
        Vector3 shown;
    };
    // Steps too large to convert are limited to the end of the segment, 6. NaN compares false with
    // everything and gives no usable distance, so the view stays at 1.2, where the single tick
    // left the logic.
    const Case cases[] = {
        {"a step too long for the fixed point", 1e30f, {6, 0, 0}},
        {"an endless step", std::numeric_limits<float>::infinity(), {6, 0, 0}},
        {"a step that is no number", std::numeric_limits<float>::quiet_NaN(), {1.2f, 0, 0}},
    };
    for (const Case& test : cases) {
        lion->PosTo({0, 0, 0});
        lion->MoveTo({6, 0, 0}, {});
        lion->Update();
        lion->UpdateShow(test.step);
        EXPECT_AT(lion->pos(), test.shown.x, test.shown.y, test.shown.z) << test.what;
    }
    JPSDefine::newPathing = true;
}

TEST_F(WalkingTest, WaypointsCloserThanATickAreCrossedInOne) {
    bool arrived = false;
    const DetNumber tenth(1, 10);
    lion->MoveList({{tenth, DetNumber(), DetNumber()}, {tenth * 2, DetNumber(), DetNumber()}, {3, 0, 0}},
                   [&] { arrived = true; });
    // One tick covers 1.2: 0.1 to the first waypoint, 0.1 to the second and the remaining 1.0
    // along the third leg. Stopping at each waypoint would waste the rest of the tick. The next
    // ticks reach 2.4 and then 3.
    lion->Update();
    EXPECT_LE(DetNumber::Abs(lion->lpos().x - DetNumber(6, 5)), DetNumber::FromRaw(5));
    lion->Update();
    lion->Update();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(lion->lpos(), DetVector3(3, 0, 0));
}

TEST_F(WalkingTest, ACallbackCanOrderTheNextMove) {
    int legs = 0;
    // The finished move has to be cleared before its callback runs. Clearing it afterwards would
    // wipe out the move ordered in here, and the second leg would never arrive.
    lion->MoveTo({1, 0, 0}, [&] {
        ++legs;
        lion->MoveTo({2, 0, 0}, [&] { ++legs; });
    });
    for (int tick = 0; tick < 4; ++tick)
        lion->Update();
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(lion->lpos(), DetVector3(2, 0, 0));
}

TEST_F(WalkingTest, ACallbackCanGiveTheActorBack) {
    // The actor returns to the pool in the middle of its own Update, so the rest of that tick must
    // not treat it as live. A later Update throws, and the single free entry shows it was returned
    // only once.
    lion->MoveTo({1, 0, 0}, [&] { lion->Del(); });
    lion->Update();
    EXPECT_TRUE(lion->isPooled());
    EXPECT_THROW(lion->Update(), Error);
    EXPECT_EQ(factory->FreeCats(1), 1u);
}

TEST_F(WalkingTest, StoppingAndPlacingDropTheCallback) {
    bool called = false;
    lion->MoveTo({6, 0, 0}, [&] { called = true; });
    lion->Update();
    lion->PosTo({0, 0, 3});
    EXPECT_FALSE(lion->moving());
    EXPECT_EQ(lion->agent()->pos(), DetVector3(0, 0, 3));
    // The dropped move needed five ticks in all, so ten would be enough for a callback that was
    // still attached to fire.
    for (int tick = 0; tick < 10; ++tick)
        lion->Update();
    EXPECT_FALSE(called);
}

TEST_F(WalkingTest, AShiftIgnoresTheSpeedAndOneOfTimeZeroEndsAtOnce) {
    bool done = false;
    // With time 0 there is no tick to wait for, so the actor is placed and the callback runs
    // before the call returns.
    lion->Shift({4, 0, 0}, 0, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(lion->lpos(), DetVector3(4, 0, 0));

    done = false;
    lion->SetMoveSpeed(DetNumber());
    // The pace comes from distance over time, 4 over 2 ticks, so each tick moves 2 even though the
    // move speed is 0.
    lion->Shift({0, 0, 0}, 2, [&] { done = true; });
    EXPECT_TRUE(lion->shift());
    lion->Update();
    EXPECT_EQ(lion->lpos(), DetVector3(2, 0, 0));
    lion->Update();
    EXPECT_TRUE(done);
}

TEST_F(WalkingTest, ASpawnsAgentStartsTheSameWhetherTheActorIsNewOrRecycled) {
    const Ref<PathFinder> finder = PathFinder::Instance();
    finder->SetGridMap(PathFinder::Grids{Testing::OpenGrid({40, 40})});
    const ScopeExit clear([&] { finder->SetGridMap(std::nullopt); });
    std::vector<std::string> heard;
    BattleTrace::zhan_log_func = [&](const std::vector<std::string>& texts) {
        heard.insert(heard.end(), texts.begin(), texts.end());
    };
    // The hook holds a reference to the local list, so it must be taken off before that list goes
    // out of scope. Being declared later, this guard runs first.
    const ScopeExit quiet([] { BattleTrace::zhan_log_func = {}; });
    // How a script brings a spawn onto the field, and what the battle then knows of its agent.
    const auto spawn = [&](const Ref<Lion>& actor) {
        heard.clear();
        // Position and facing are read before the actor is placed, because they show what a
        // recycled agent brought over from its last use.
        const DetVector3 before = actor->agent()->pos(), facing = actor->agent()->dir();
        actor->setPathLayer(0);
        actor->PosTo({3, 0, 3});
        return std::tuple(before, facing, heard, actor->agent()->dir());
    };
    const auto fresh = spawn(lion);
    // This walk leaves the agent with another position and facing, which the pool has to reset
    // before the actor comes out again.
    lion->MoveTo({9, 0, 7}, {});
    for (int tick = 0; tick < 10; ++tick) {
        finder->UpdateFrame(tick);
        lion->Update();
    }
    ASSERT_NE(lion->lpos(), DetVector3(3, 0, 3));
    lion->Del();
    // The next battle, on a map of its own.
    finder->SetGridMap(PathFinder::Grids{Testing::OpenGrid({40, 40})});
    const Ref<Lion> again = As<Lion>(factory->GenCat(1));
    // The comparison below means something only if the pool hands out the very same instance.
    ASSERT_EQ(again, lion);
    EXPECT_EQ(again->lpos(), DetVector3(0, 0, 0));
    EXPECT_EQ(spawn(again), fresh) << "peers whose pools were used differently must hear and hold the same";
    again->Del();
}

TEST_F(WalkingTest, DestroyingTheFactoryGivesActorsBackInTheOrderTheyCameOut) {
    const Ref<PathFinder> finder = PathFinder::Instance();
    finder->SetGridMap(PathFinder::Grids{Testing::OpenGrid({40, 40})});
    const ScopeExit clear([&] { finder->SetGridMap(std::nullopt); });
    std::vector<std::string> spawned{"( 0.0000, 0.0000, 0.0000)"}, heard;
    lion->setPathLayer(0);
    // The 23 further actors stand on separate cells, from (2, 0, 1) for i = 1 to (6, 0, 4) for i =
    // 23, and the first stays at the origin. A position therefore identifies its actor in the
    // trace.
    for (int i = 1; i < 24; ++i) {
        const Ref<Cat> actor = factory->GenCat(1);
        As<Lion>(actor)->setPathLayer(0);
        actor->PosTo({1 + i % 6, 0, 1 + i / 6});
        spawned.push_back(actor->lpos().ToString());
    }
    BattleTrace::zhan_log_func = [&](const std::vector<std::string>& texts) {
        // Only removals at index 0 are collected. One taken from further back leaves a gap in the
        // list, so the comparison fails for a wrong order as well as for a missing actor.
        if (texts[0] == "RemoveJPSAgent " && texts[1] == "0")
            heard.push_back(texts[2]);
    };
    const ScopeExit quiet([] { BattleTrace::zhan_log_func = {}; });
    factory->Destroy();
    // Each leaves the movement grid and then the search grid, always as the first of those left.
    std::vector<std::string> expected;
    for (const std::string& pos : spawned)
        expected.insert(expected.end(), {pos, pos});
    EXPECT_EQ(heard, expected);
}

class JumpTest : public WalkingTest {
protected:
    // The factory belongs to the base class and is therefore ready before this actor is drawn from
    // it.
    const Ref<Lynx> lynx = As<Lynx>(factory->GenCat(2));
};

TEST_F(JumpTest, ADriverGivenBackRefusesAJumpAndStaysIdle) {
    const Ref<JumpLeg> leg = factory->GenJumpLeg(lynx);
    leg->Del();
    EXPECT_THROW(leg->StartToJump(4, 0, 5, 2, nullptr, {}), Error);
    EXPECT_FALSE(leg->jumping()) << "nor does its next owner start in the air";
}

TEST_F(JumpTest, ARiseAndAFallInPlace) {
    int landed = 0;
    // Five ticks at 4 rise to 20. The fall then loses half of 2 times the square of its ticks: 1,
    // 4, 9 and 16 leave 19, 16, 11 and 4. The fifth would lose 25, so it is cut off at the ground
    // and lands at tick 10.
    lynx->StartToJump(4, 0, 5, 2, nullptr, [&] { ++landed; });
    std::vector<float> heights;
    for (int tick = 0; tick < 10; ++tick) {
        lynx->Update();
        heights.push_back(lynx->pos().y);
        EXPECT_EQ(landed, tick == 9 ? 1 : 0);
    }
    const float expected[] = {4, 8, 12, 16, 20, 19, 16, 11, 4, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(heights[i], expected[i], 1e-3f) << "tick " << i + 1;
    EXPECT_AT(lynx->pos(), 0, 0, 0);
}

TEST_F(JumpTest, AJumpBegunInTheAirComesDownToTheGround) {
    struct Case {
        const char* what;
        float speed, up_a, time, down_a;
    };
    // The first jump rises 4 a tick for 5 ticks; the second begins at tick 3, at a height of 12.
    const Case cases[] = {
        {"a second rise", 4, 0, 2, 2},
        {"a jump of no rise, which only falls", 0, 0, 1, 2},
        {"a rise that ends below where it began", -1, 0, 2, 2},
    };
    for (const Case& test : cases) {
        lynx->PosTo({0, 0, 0});
        int first = 0, second = 0;
        lynx->StartToJump(4, 0, 5, 2, nullptr, [&] { ++first; });
        for (int tick = 0; tick < 3; ++tick)
            lynx->Update();
        ASSERT_NEAR(lynx->pos().y, 12, 1e-3f);
        lynx->StartToJump(test.speed, test.up_a, test.time, test.down_a, nullptr, [&] { ++second; });
        EXPECT_NEAR(lynx->pos().y, 12, 1e-3f) << test.what << ": the new order moves nothing yet";
        float highest = 0;
        // The loop ends at the landing, or after ten ticks if none comes. The highest point is
        // kept only for the failure message.
        for (int tick = 0; tick < 10 && !second; ++tick) {
            lynx->Update();
            highest = std::max(highest, lynx->pos().y);
        }
        EXPECT_EQ(second, 1) << test.what;
        EXPECT_EQ(first, 0) << test.what;
        EXPECT_AT(lynx->pos(), 0, 0, 0) << test.what << ", from a top of " << highest;
    }

    // Put down on the ground by a script first, it jumps from there.
    lynx->StartToJump(4, 0, 5, 2, nullptr, {});
    for (int tick = 0; tick < 3; ++tick)
        lynx->Update();
    // Placing the actor ends the jump in progress and makes this point the ground of the next one.
    // Without it the actor would count as still in the air.
    lynx->PosTo({1, 0, 0});
    int landed = 0;
    lynx->StartToJump(4, 0, 2, 2, nullptr, [&] { ++landed; });
    for (int tick = 0; tick < 10 && !landed; ++tick)
        lynx->Update();
    EXPECT_EQ(landed, 1);
    EXPECT_AT(lynx->pos(), 1, 0, 0);

    // Toward a target, the ground point and the landing are the target's.
    const Ref<Transform> target = SceneObject::Create("target")->transform();
    target->setPosition({10, 0, 0});
    lynx->StartToJump(4, 0, 5, 2, nullptr, {});
    for (int tick = 0; tick < 3; ++tick)
        lynx->Update();
    // The earlier landing already counted one, so this jump has to bring the count to two.
    lynx->StartToJump(4, 0, 2, 2, target, [&] { ++landed; });
    for (int tick = 0; tick < 10 && landed < 2; ++tick)
        lynx->Update();
    EXPECT_EQ(landed, 2);
    EXPECT_AT(lynx->pos(), 10, 0, 0);
}

TEST_F(JumpTest, ATargetIsMetAtTheLanding) {
    const Ref<Transform> target = SceneObject::Create("target")->transform();
    target->setPosition({10, 0, 0});
    lynx->StartToJump(4, 0, 5, 2, target, {});
    for (int tick = 0; tick < 10; ++tick) {
        // The target steps before the jumper does, so the tenth tick lands on its newest place, z
        // = 10, and not on where it stood when the jump began.
        target->setPosition(target->position() + Vector3(0, 0, 1));
        lynx->Update();
    }
    EXPECT_AT(lynx->pos(), 10, 0, 10);
}

TEST_F(JumpTest, ATargetActorGivenBackMidJumpCountsAsGone) {
    const Ref<Cat> target = factory->GenCat(0);
    target->sceneObject()->transform()->setPosition({10, 0, 0});
    lynx->StartToJump(4, 0, 5, 2, target->sceneObject()->transform(), {});
    lynx->Update();
    lynx->Update();
    // From here on the jump has no target, so the horizontal position must freeze while the fall
    // goes on. Following the parked object would drag the jumper off the map.
    const float reached = lynx->pos().x;
    // Its objects now wait in the instance pool, far below the map, for the next spawn.
    target->Del();
    for (int tick = 2; tick < 10; ++tick)
        lynx->Update();
    EXPECT_AT(lynx->pos(), reached, 0, 0);
}

TEST_F(JumpTest, DegenerateJumpsLandWithoutNaN) {
    int landed = 0;
    lynx->StartToJump(0, 0, 3, 2, nullptr, [&] { ++landed; });
    for (int tick = 0; tick < 3; ++tick)
        lynx->Update();
    EXPECT_EQ(landed, 1);

    const Ref<Transform> target = SceneObject::Create("target")->transform();
    target->setPosition({4, 0, 0});
    // Two ticks at -1 would end the rise at -2, leaving no height to fall from. The target is
    // destroyed between the two ticks, and the jump must still land with finite coordinates.
    lynx->StartToJump(-1, 0, 2, 2, target, [&] { ++landed; });
    lynx->Update();
    DestroyImmediate(target->sceneObject());
    lynx->Update();
    EXPECT_EQ(landed, 2);
    EXPECT_FALSE(std::isnan(lynx->pos().x) || std::isnan(lynx->pos().y));

    // A fall acceleration of 0 is accepted here because there is no height to lose. With a rise it
    // would never land, and it is refused.
    lynx->StartToJump(0, 0, 0, 0, nullptr, [&] { ++landed; });
    lynx->Update();
    EXPECT_EQ(landed, 3);
    EXPECT_FALSE(std::isnan(lynx->pos().y));

    // A jump without a rise toward a target, stepped by nothing: 0 of 0 ticks left once poisoned the arc for good.
    const Ref<Transform> goal = SceneObject::Create("goal")->transform();
    goal->setPosition({4, 0, 0});
    const Ref<JumpLeg> leg = factory->GenJumpLeg(lynx);
    // The leg is driven directly, since the actor's own Update takes no step and could not pass it
    // a step of 0.
    leg->StartToJump(0, 0, 0, 1, goal, [&] { ++landed; });
    EXPECT_NO_THROW(leg->Update(0));
    EXPECT_NO_THROW(leg->Update(1));
    EXPECT_EQ(landed, 4);
    EXPECT_AT(lynx->pos(), 4, 0, 0);
    leg->Del();
}

TEST_F(JumpTest, AJumpThatCouldNotLandIsRefusedBeforeItReplacesTheRunningOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float speed, up_a, time, down_a;
    };
    // Besides the values that are not finite, these are falls that never come down, and finite
    // numbers that go out of range. A rise of 1 at 1e-30 would take about 1.4e15 ticks to fall,
    // and 1e30 times 1e30 overflows a float.
    const Case refused[] = {
        {nan, 0, 5, 2}, {4, inf, 5, 2}, {4, 0, nan, 2}, {4, 0, 5, inf},           {4, 0, 5, -inf}, {4, 0, 5, 0},
        {4, 0, 5, -1},  {4, 0, 5, nan}, {0, 1, 2, 0},   {1e30f, 1e30f, 1e30f, 1}, {1, 0, 2e7f, 1}, {1, 0, 1, 1e-30f},
    };
    int landed = 0, refusedLanded = 0;
    lynx->StartToJump(4, 0, 5, 2, nullptr, [&] { ++landed; });
    lynx->Update();
    for (const Case& c : refused)
        EXPECT_THROW(lynx->StartToJump(c.speed, c.up_a, c.time, c.down_a, nullptr, [&] { ++refusedLanded; }),
                     ArgumentError)
            << c.speed << " " << c.up_a << " " << c.time << " " << c.down_a;
    // One tick ran before the refused orders, so nine more complete the ten of the original arc.
    for (int tick = 1; tick < 10; ++tick)
        lynx->Update();
    EXPECT_EQ(landed, 1) << "the running jump kept its arc and its callback";
    EXPECT_EQ(refusedLanded, 0);
    EXPECT_AT(lynx->pos(), 0, 0, 0);
}

TEST_F(JumpTest, AJumpLandingOnAGivenBackActorStops) {
    // The rise reaches 1 and the fall needs the square root of 2 ticks, rounded up to 2, so the
    // actor is given back within the third Update.
    lynx->StartToJump(1, 0, 1, 1, nullptr, [&] { lynx->Del(); });
    for (int tick = 0; tick < 3; ++tick)
        lynx->Update();
    EXPECT_TRUE(lynx->isPooled());
}

} // namespace
} // namespace Vesk
