/*
 * Checks how agents walk, push each other and stamp footprints on a shared grid. Small scenes are
 * compared with exact numbers, and whole battles are hashed and compared with each other. A
 * typical test builds a Battlefield, spawns agents, sends them off with setDest and then calls
 * Tick or the grid's UpdateFrame. Several tests run once per value of newPathing, because it
 * selects how a walk is driven. Others let the trace sink or the actor throw, or delete agents, in
 * the middle of an update.
 */
#include "pathfinding/Battlefield.h"
#include "pathfinding/StateHash.h"
#include "pathfinding/crowd/BattleTrace.h"
#include "pathfinding/crowd/JPSLine.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk::Testing {
namespace {

/// In hundredths.
DetVector3 Spot(int x, int z) {
    return {x, 100, 0, 1, z, 100};
}

Ref<JPSGrid> Yard() {
    // With 0 blocks the dice are never rolled, so the yard is open ground inside a border of wall
    // cells. At a quarter of a unit per cell, 120 cells make a side of 30 units.
    Dice dice(0);
    return FieldOfBlocks({120, 120}, 0, 1, dice);
}

TEST(CrowdTest, AnAgentWalksAroundAWallAndStopsNearItsDestination) {
    for (const auto& [newPathing, version] : {std::pair(true, 2), {true, 1}, {false, 2}}) {
        JPSDefine::newPathing = newPathing;
        JPSDefine::pathVersion = version;
        // The wall fills columns 38 to 42 up to row 40, so the way from (3, 3) to (17, 3) has to
        // lead through the gap in rows 41 to 58.
        const CellRect inside{{1, 1}, {78, 58}}, wall{{38, 0}, {42, 40}};
        Battlefield field(BakeGrid({80, 60}, [&](Cell cell) { return !inside.Contains(cell) || wall.Contains(cell); }));
        JPSAgent& agent = field.Spawn(Spot(300, 300));

        agent.setDest(Spot(1700, 300));
        while (agent.moving() && field.frame < 400) {
            field.Tick();
            ASSERT_FALSE(field.grid->WallAt(field.grid->CellOf(agent.pos())));
        }
        EXPECT_FALSE(agent.moving());
        EXPECT_LT(agent.DistanceToDest(), DetNumber(4, 10)) << newPathing << version;
    }
}

TEST(CrowdTest, TheSquareAroundAWallCellReachesAsFarAsItsRangeWhateverTheRange) {
    Battlefield field(DrawnGrid({"....", ".##.", ".##.", "...."}));
    JPSAgent& agent = field.Spawn(field.grid->GridToVec(0, 0));
    const DetVector3 wall = field.grid->GridToVec(1, 1);
    // Cut to 32 bits, 2^31 cells would turn negative and 2^32 would become 0, and either range
    // would find nothing. The ranges are given in units, hence the division by 4: 2^31 cells are
    // 2^29 units.
    const int64_t farCells = int64_t{1} << 31, wrapsToNone = int64_t{1} << 32;
    struct Case {
        DetNumber range;
        bool found;
        Cell cell;
    };
    // A cell is a quarter of a unit. The last two ranges cover 2^31 and 2^32 cells, past what 32 bits hold.
    for (const auto& [range, found, cell] :
         {Case{DetNumber(1, 4), true, {0, 0}}, Case{DetNumber::zero(), false, {1, 1}},
          Case{-DetNumber(wrapsToNone / 4), false, {1, 1}}, Case{DetNumber(farCells / 4), true, {0, 0}},
          Case{DetNumber(wrapsToNone / 4), true, {0, 0}}}) {
        // Starting at -1 shows that the call writes both values even when it finds nothing: it
        // then gives back the wall's own cell, (1, 1).
        int x = -1, y = -1;
        EXPECT_EQ(agent.GetWalkableGrid(wall, x, y, range), found) << range.ToString();
        EXPECT_EQ((Cell{x, y}), cell) << range.ToString();
    }
}

TEST(CrowdTest, FollowingByTicksStopsShortOfTheLastWaypoint) {
    Battlefield field(Yard());
    JPSAgent& agent = field.Spawn(Spot(500, 500), DetNumber::half(), DetNumber(1));
    agent.setUseFinder2(true);
    agent.setDest(Spot(750, 500));
    // A speed of 1 takes the agent from 5 to 6 and then to 7. The third tick, with 0.5 left to
    // 7.5, ends the walk without a step.
    for (const int x : {600, 700, 700}) {
        EXPECT_TRUE(agent.moving());
        agent.UpdateAgentPos(1);
        EXPECT_EQ(agent.pos(), Spot(x, 500));
    }
    EXPECT_FALSE(agent.moving());
}

TEST(CrowdTest, TheFootprintShrinksNearWallsAndWeighsMoreWithoutSpeed) {
    Battlefield field(BakeGrid({60, 60}, [](Cell cell) { return cell.x == 5; }));
    // The usual cap on clearances is within 1.5 of any radius that is not small.
    JPSDefine::nearWallDis = DetNumber::half();
    JPSAgent& agent = field.Spawn(field.grid->GridToVec(30, 30), DetNumber(625, 1000), DetNumber(0));
    EXPECT_EQ(std::pair(agent.footprint().low, agent.footprint().high), std::pair(Cell{27, 28}, Cell{32, 33}));
    EXPECT_EQ(field.grid->WeightAt({27, 28}), 20);

    agent.setSpeed(DetNumber(1));
    agent.setPos(field.grid->GridToVec(9, 30));
    agent.CalcStacle();
    // Four cells from the wall, the radius falls to three quarters: 0.625 * 0.75 is 0.46875, kept
    // as 4687 ten-thousandths. The footprint then covers 25 cells, where the full radius took
    // columns 27 to 32 and rows 28 to 33, which is 36.
    EXPECT_EQ(agent.radius().numer(), 4687);
    EXPECT_EQ(field.grid->dynamicCount(), 25);
    EXPECT_TRUE(agent.InMyStacle(7, 32, field.grid->WeightAt({7, 32})));

    agent.setCalcStacle(false);
    EXPECT_EQ(field.grid->dynamicCount(), 0);
    agent.setCalcStacle(true);
    agent.Del();
    EXPECT_EQ(field.grid->dynamicCount(), 0);
}

TEST(CrowdTest, AFootprintStampedBeforeTheGridIsBakedAgainTakesNothingOffTheNewCells) {
    // The new cells hold none of the old weight: taking it off them would wrap their counts and block them for good.
    struct Case {
        const char* name;
        std::function<void(JPSAgent&)> after;
        bool isStamped;
    };
    const Case cases[] = {
        {"it moves", [](JPSAgent& agent) { agent.CalcStacle(); }, true},
        {"it stops stamping", [](JPSAgent& agent) { agent.setCalcStacle(false); }, false},
        {"it is deleted", [](JPSAgent& agent) { agent.Del(); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Battlefield field(OpenGrid({60, 60}));
        JPSAgent& agent = field.Spawn(field.grid->GridToVec(30, 30));
        const int stamped = field.grid->dynamicCount();
        ASSERT_GT(stamped, 0);
        std::vector heights(60, std::vector<DetNumber>(60));
        field.grid->InitGrid(heights, 59, 59, 2, {});
        ASSERT_EQ(field.grid->dynamicCount(), 0);
        test.after(agent);
        // Moving stamps the footprint anew on the new cells.
        EXPECT_EQ(field.grid->dynamicCount(), test.isStamped ? stamped : 0);
        // A footprint without speed weighs 20, as the test before this one shows. A count taken
        // below zero would wrap to a far larger number, so this bound catches it on whichever cell
        // it happens.
        for (int x = 0; x < 60; ++x)
            for (int y = 0; y < 60; ++y)
                ASSERT_LE(field.grid->WeightAt({x, y}), 20) << x << "," << y;
    }
}

TEST(CrowdTest, AnAgentWithNowhereToGoStepsOffAnothersFootprintOrStops) {
    Battlefield field(Yard());
    JPSAgent& agent = field.Spawn(Spot(1010, 1010));
    agent.setDest(Spot(1012, 1012));
    EXPECT_FALSE(agent.moving());

    // A second agent on the same spot covers the first with its footprint. The order off the grid
    // cannot be carried out, yet the first agent now moves, to get off that footprint.
    field.Spawn(Spot(1010, 1010));
    agent.setDest({-5, 0, -5});
    EXPECT_TRUE(agent.moving() && agent.directArrive());

    agent.setPos({-1, 0, 0});
    agent.CalculatePath2();
    EXPECT_FALSE(agent.moving());
}

TEST(CrowdTest, OnlyADestinationOnTheGridCountsAsReachedWhenThePlanEndsWhereTheAgentStands) {
    // The yard ends near 30 on both axes, so 30.1 and -0.1 lie just outside it and (500, -300) far
    // outside. The agent stays put for these just as it does for 10.12, in its own cell;
    // directArrive alone tells an order that is already fulfilled from one that cannot be.
    const struct {
        DetVector3 dest;
        bool moves, reaches;
    } cases[] = {{Spot(2000, 1010), true, true},
                 {Spot(1012, 1012), false, true},
                 {Spot(50000, -30000), false, false},
                 {Spot(3010, 1010), false, false},
                 {Spot(-10, 1010), false, false}};
    for (const auto& [dest, moves, reaches] : cases) {
        Battlefield field(Yard());
        JPSAgent& agent = field.Spawn(Spot(1010, 1010));
        agent.setDest(dest);
        EXPECT_EQ(std::pair(agent.moving(), agent.directArrive()), std::pair(moves, reaches)) << dest.ToString();
    }
}

// Planning alone once walked on along the last path, to the last destination, when the new one lay off the grid.
TEST(CrowdTest, AnOrderOffTheGridEndsAWalkWhicheverFinderPlansIt) {
    for (const bool plansAlone : {false, true}) {
        SCOPED_TRACE(plansAlone ? "alone" : "in the crowd");
        Battlefield field(Yard());
        JPSAgent& agent = field.Spawn(Spot(500, 500));
        agent.setUseFinder2(plansAlone);
        agent.setDest(Spot(1500, 500));
        ASSERT_TRUE(agent.moving());
        agent.setDest(Spot(-500, 500));
        EXPECT_FALSE(agent.moving());
        EXPECT_FALSE(agent.directArrive());
    }
}

TEST(CrowdTest, OverlappingAgentsPartAlongASkewedLine) {
    // At a gap of 0.5 the first agent gives way in each case, the second only with first.canPush
    // off and second.canForce on. At gaps of 0.88 and 0 neither moves, even with that pair of
    // flags.
    const struct {
        int gap;
        bool firstCanPush, secondCanForce;
        bool firstMoves, secondMoves;
    } cases[] = {{50, false, true, true, true},
                 {50, true, true, true, false},
                 {50, false, false, true, false},
                 {88, false, true, false, false},
                 {0, false, true, false, false}};
    JPSDefine::nearWallDis = DetNumber(0);
    for (const auto& test : cases) {
        Battlefield field(Yard());
        JPSAgent &first = field.Spawn(Spot(1000, 1000)), &second = field.Spawn(Spot(1000 + test.gap, 1000));
        first.canPush = test.firstCanPush;
        second.canForce = test.secondCanForce;
        field.Tick();
        EXPECT_EQ(first.pos().x < DetNumber(10), test.firstMoves) << test.gap;
        EXPECT_EQ(second.pos().z > DetNumber(10), test.secondMoves) << test.gap;
        // The direction (0.9952, 0.0995), times a depth of 0.75, times the pair's factor of 0.06.
        if (test.secondMoves)
            EXPECT_EQ(second.realForce, DetVector3(447, 0, 44, true));
    }
}

TEST(CrowdTest, APushTravelsDownAChainWithinOneTick) {
    Battlefield field(Yard());
    JPSDefine::nearWallDis = DetNumber(0);
    // The agent that gets the push is spawned last, and the far end of the chain first. A single
    // pass in list order would visit agents[0] before the push had reached agents[1], so the sweep
    // has to go by position.
    for (const int x : {1180, 1090, 1000})
        field.Spawn(Spot(x, 1000));
    field.agents[2]->pushForce = {2, 0, 0};
    field.Tick();
    // In ten-thousandths: agents[1] gets 0.45, and agents[0] gets 0.45 of that, 0.2025.
    EXPECT_EQ(field.agents[1]->pushForce.x.numer(), 4500);
    EXPECT_EQ(field.agents[0]->pushForce.x.numer(), 2025);
}

TEST(CrowdTest, ASweepOfAListWithAMissingAgentChangesNoAgent) {
    Battlefield field(Yard());
    JPSAgent& agent = field.Spawn(Spot(500, 500));
    agent.pushForce = {2, 0, 0};
    JPSLine line;
    // The missing agent comes second, so a sweep that checked each entry only on reaching it could
    // already have changed the first.
    EXPECT_THROW(line.UpdateLine({field.agents[0], nullptr}), ArgumentError);
    EXPECT_EQ(agent.pushForce, DetVector3(2, 0, 0));
}

TEST(CrowdTest, AnAgentThatWasNeverSetUpSaysSoWhenGivenGrids) {
    const Ref<JPSGrid> grid = Yard();
    for (const auto& give : std::initializer_list<std::function<void(JPSAgent&)>>{
             [&](JPSAgent& agent) { agent.SetGrid(grid, grid, DetNumber::half()); },
             [&](JPSAgent& agent) { agent.SetFenceGrid(grid, grid); }}) {
        const Ref<JPSAgent> agent = New<JPSAgent>();
        try {
            give(*agent);
            ADD_FAILURE() << "taken";
        } catch (const MissingObjectError& error) {
            EXPECT_NE(std::string(error.what()).find("until InitAgent"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(grid->agents().empty());
    }
}

TEST(CrowdTest, ADestinationWhosePlanThrowsLeavesTheAgentAsItWas) {
    // A finder without a fence grid cannot search: the agent stays idle, or keeps to its old destination.
    for (const bool wasMoving : {false, true})
        for (const bool plansAlone : {false, true}) {
            SCOPED_TRACE(testing::Message() << wasMoving << plansAlone);
            Battlefield field(Yard());
            JPSAgent& agent = field.Spawn(Spot(500, 500));
            agent.setUseFinder2(plansAlone);
            if (wasMoving)
                agent.setDest(Spot(1500, 500));
            ASSERT_EQ(agent.moving(), wasMoving);
            const DetVector3 dest = agent.dest();
            const bool directArrive = agent.directArrive();

            // Without grids the next plan throws in the middle of the order. If the new
            // destination were kept after that, dest would read (9, 0, 9) while moving still told
            // of the old walk.
            agent.SetFenceGrid(nullptr, nullptr);
            EXPECT_THROW(agent.setDest(Spot(900, 900)), MissingObjectError);
            EXPECT_EQ(agent.moving(), wasMoving);
            EXPECT_EQ(agent.dest(), dest);
            EXPECT_EQ(agent.directArrive(), directArrive);
        }
}

TEST(CrowdTest, APairWhoseKeyIsTakenIsSkippedUnlessTheOtherAxisMeetsItReversed) {
    JPSDefine::nearWallDis = DetNumber(0);
    for (const int dz : {10, -10}) {
        Battlefield field(Yard());
        // The three agents at the origin only use up uids 3 to 5, so that the last agent gets 6.
        // They do not stamp, which keeps them out of the list of pairs to compare and its length
        // at four.
        for (const DetVector3 pos :
             {Spot(500, 500), Spot(1000, 1000), Spot(1050, 1000 + dz), {}, {}, {}, Spot(550, 500)})
            field.Spawn(pos).setCalcStacle(pos != DetVector3());
        // With four agents listed, 0 * 4 + 6 is also the key of agents 1 and 2.
        field.Tick();
        EXPECT_NE(field.agents[0]->realForce, DetVector3());
        // With dz 10 both axes meet the pair as 1 then 2, and the key 1 * 4 + 2 = 6 is already
        // taken by agents 0 and 6. With dz -10 agent 2 comes first along z, and its key 2 * 4 + 1
        // = 9 is free, so the push is applied.
        EXPECT_EQ(field.agents[1]->realForce != DetVector3(), dz < 0);
    }
}

TEST(CrowdTest, DueAgentsPlanInOrderOfTheirRemainingPaths) {
    Battlefield field(Yard());
    for (int i = 0; i < 25; ++i)
        field.Spawn(Spot(200 + i % 10 * 250, 200 + i / 10 * 800)).setUseFinder2(true);
    for (const Ref<JPSAgent>& agent : field.agents)
        agent->setDest(agent->pos() + DetVector3(0, 0, agent->uid() == 3 ? 5 : 2));

    std::string order;
    BattleTrace::zhan_log_func = [&](const std::vector<std::string>& items) {
        if (items[0] == "UpdateFrame")
            order += items[2] + ' ';
    };
    // In frame 13 the agents with uids 3, 13 and 23 are due, ten apart. Agent 3 has 5 units to go
    // and the other two have 2, so it plans last although it comes first in the list.
    field.grid->UpdateFrame(13);
    BattleTrace::zhan_log_func = nullptr;
    EXPECT_EQ(order, "13 23 3 ");

    field.agents[2]->Del();
    // A uid is a place in the grid's list: once agent 2 is gone, the last agent moves down from 24
    // to 23. A uid that is kept across a Del can therefore mean another agent.
    EXPECT_EQ(field.agents[24]->uid(), 23);
    EXPECT_THROW(field.grid->UpdateFrame(-1), ArgumentError);
    EXPECT_THROW(JPSGrid::setJPSInter(0), ArgumentError);
}

TEST(CrowdTest, TheTraceSinkMayDeleteAgentsAndDestroyGrids) {
    // Each round strikes at a different trace line, so the deletion falls into different steps of
    // the update. Odd rounds run with newPathing, and every third round also destroys the grid.
    for (int fatalLine = 1; fatalLine < 40; ++fatalLine) {
        JPSDefine::newPathing = fatalLine % 2;
        Dice dice(5);
        Battlefield field(FieldOfBlocks({50, 50}, 5, 5, dice));
        for (int i = 0; i < 12; ++i)
            field.Spawn(field.FreeSpot(dice));
        field.grid->AddJPSAgent(New<JPSAgent>());
        field.KeepBusy(dice);

        int lines = 0;
        BattleTrace::zhan_log_func = [&](const std::vector<std::string>&) {
            if (++lines != fatalLine)
                return;
            if (fatalLine % 3 == 0)
                field.grid->Destroy();
            // The exchange empties field.agents before the first Del and holds the agents until
            // the loop ends, so none is freed halfway through. The destructor of Battlefield then
            // finds none left to delete again.
            for (const Ref<JPSAgent>& agent : std::exchange(field.agents, {}))
                agent->Del();
        };
        field.Tick(60);
        BattleTrace::zhan_log_func = nullptr;
        // An empty list proves that the trace did reach line fatalLine within the 60 ticks;
        // otherwise the round would have tested nothing.
        EXPECT_TRUE(field.agents.empty());
        EXPECT_EQ(field.grid->dynamicCount(), 0);
    }
}

TEST(CrowdTest, ATraceSinkThatRaisesChangesNothingThatTheBattleDoes) {
    const auto battle = [](bool raising) {
        Dice dice(5);
        Battlefield field(FieldOfBlocks({50, 50}, 5, 5, dice));
        for (int i = 0; i < 12; ++i)
            field.Spawn(field.FreeSpot(dice));
        field.KeepBusy(dice);
        BattleTrace::zhan_log_func = [raising](const std::vector<std::string>&) {
            if (raising)
                throw Error("the script's trace sink broke");
        };
        field.Tick(60);
        BattleTrace::zhan_log_func = nullptr;
        StateHash hash;
        for (const Ref<JPSAgent>& agent : field.agents)
            hash.Add(agent->pos());
        return hash.value;
    };
    for (const bool newPathing : {true, false}) {
        JPSDefine::newPathing = newPathing;
        LogCapture log;
        EXPECT_EQ(battle(true), battle(false)) << newPathing;
        // A sink that was never called would give equal hashes too. The log shows that it did
        // raise, and that the error was reported rather than swallowed.
        EXPECT_GE(log.Count("the script's trace sink broke"), 1);
    }
}

TEST(CrowdTest, AnActorThatRaisesChangesNothingThatTheBattleDoes) {
    // Puppet is not among the classes whose static fields AfterEachTest.cpp names for restoring,
    // so this resets the flag even when an exception leaves the test early.
    const ScopeExit mended([] { Puppet::isBroken = false; });
    const auto battle = [](bool raising) {
        Dice dice(5);
        Battlefield field(FieldOfBlocks({50, 50}, 5, 5, dice));
        for (int i = 0; i < 12; ++i)
            field.Spawn(field.FreeSpot(dice));
        field.KeepBusy(dice);
        Puppet::isBroken = raising;
        field.Tick(60);
        Puppet::isBroken = false;
        StateHash hash;
        for (const Ref<JPSAgent>& agent : field.agents) {
            hash.Add(agent->pos());
            hash.Add(agent->dir());
            hash.Add(agent->moving());
        }
        return hash.value;
    };
    for (const bool newPathing : {true, false}) {
        JPSDefine::newPathing = newPathing;
        LogCapture log;
        EXPECT_EQ(battle(true), battle(false)) << newPathing;
        EXPECT_GE(log.Count("the puppet broke"), 1);
    }

    // Nor does one that cannot tell where it stands, when its agent is set up again.
    Battlefield field(Yard());
    JPSAgent& agent = field.Spawn(Spot(500, 500));
    const CellRect footprint = agent.footprint();
    const int stamped = field.grid->dynamicCount();
    Puppet::isBroken = true;
    // An InitAgent that succeeds takes the agent off its grid, so the actor's position must be
    // read before any old state is dropped. The checks below find position, footprint and stamped
    // cells unchanged.
    EXPECT_THROW(agent.InitAgent(New<Puppet>(Spot(900, 900))), Error);
    Puppet::isBroken = false;
    EXPECT_EQ(agent.pos(), Spot(500, 500));
    EXPECT_TRUE(agent.GridMapValid());
    EXPECT_EQ(std::pair(agent.footprint().low, agent.footprint().high), std::pair(footprint.low, footprint.high));
    EXPECT_EQ(field.grid->dynamicCount(), stamped);
}

/// An actor that acts on its agent the first time that it hears it walk.
class Meddler final : public Puppet {
public:
    Meddler(DetVector3 pos, std::function<void(JPSAgent&)> act) : Puppet(pos), _act(std::move(act)) {}
    void SetMixValue(float value, float seconds) override {
        Puppet::SetMixValue(value, seconds);
        // A mix of 1 is heard when a walk begins. Emptying _act before the call makes it run once,
        // even if the act itself leads to another SetMixValue with 1.
        if (value == 1 && agent)
            if (const auto act = std::exchange(_act, {}))
                act(*agent);
    }
    JPSAgent* agent = nullptr;

private:
    std::function<void(JPSAgent&)> _act;
};

TEST(CrowdTest, AnActorThatEndsOrRestartsItsAgentOnHearingItWalkEndsOnlyThatWalk) {
    struct Case {
        const char* what;
        std::function<void(JPSAgent&)> act;
        bool isOnGrid;
        /// Ending an agent leaves its walk as it was, for an actor that is going.
        bool isMoving;
    };
    const Case cases[] = {
        {"begins it anew", [](JPSAgent& agent) { agent.InitAgent(New<Puppet>(Spot(500, 500))); }, false, false},
        {"ends it", [](JPSAgent& agent) { agent.Del(); }, false, true},
        {"stops it", [](JPSAgent& agent) { agent.Stop(); }, true, false},
        {"plans it from off the grid",
         [](JPSAgent& agent) {
             agent.setPos(Spot(-500, -500));
             agent.CalculatePath2();
         },
         true, false},
    };
    for (const bool newPathing : {true, false}) {
        JPSDefine::newPathing = newPathing;
        for (const Case& c : cases) {
            SCOPED_TRACE(Format("{0}, {1}", c.what, newPathing ? "by forces" : "by ticks"));
            Battlefield field(Yard());
            JPSAgent& other = field.Spawn(Spot(500, 300));
            other.setDest(Spot(900, 300));
            const Ref<Meddler> actor = New<Meddler>(Spot(500, 500), c.act);
            // Built by hand, since Spawn would give it a plain Puppet. The actor learns its agent
            // before InitAgent, so that no call to the actor comes too early to be acted on.
            JPSAgent& meddled = *field.agents.emplace_back(New<JPSAgent>());
            actor->agent = &meddled;
            meddled.InitAgent(actor);
            meddled.setSpeed(DetNumber(2, 10));
            meddled.SetGrid(field.grid, field.searchGrid, DetNumber::half());
            meddled.setOriginRadius(DetNumber::half());
            meddled.setDest(Spot(900, 500));
            // The other agent comes after it, and still takes its step in the same tick.
            std::ranges::swap(field.agents[0], field.agents[1]);
            EXPECT_NO_THROW(field.Tick(3));
            EXPECT_EQ(meddled.moving(), c.isMoving);
            EXPECT_EQ(meddled.InitedGridMap(), c.isOnGrid);
            // Three steps of 0.2 take the other agent from 5 to 5.6, and two only to 5.4, so
            // passing 5.5 means that it missed none.
            EXPECT_GT(other.pos().x, Spot(550, 0).x);
        }
    }
    JPSDefine::newPathing = true;
}

/// A walker on a grid of its own, sent east and given its first tick.
Ref<JPSAgent> SentEast(const Ref<Puppet>& actor, const Ref<JPSGrid>& grid) {
    const Ref<JPSAgent> agent = New<JPSAgent>();
    agent->InitAgent(actor);
    agent->setSpeed(DetNumber(1, 10));
    agent->setOriginRadius(DetNumber::half());
    agent->SetGrid(grid, grid->Clone(), DetNumber::half());
    agent->setDest(Spot(900, 500));
    grid->UpdateFrame(1);
    return agent;
}

TEST(CrowdTest, AgentsOutliveTheirGridsAndDelFreesThem) {
    Battlefield next(Yard());
    const Ref<Puppet> actor = New<Puppet>(Spot(500, 500));
    const Ref<JPSGrid> old = Yard();
    const Ref<JPSAgent> agent = SentEast(actor, old);
    EXPECT_EQ(actor->mix, 1);
    const int width = old->width(), version = old->version();
    old->Destroy();
    // A destroyed grid keeps its size and version but has no cell in range, so an agent that still
    // holds it can be called without walking or stamping there.
    EXPECT_EQ(std::tuple(old->width(), old->version(), old->IsInRange(0, 0)), std::tuple(width, version, false));
    agent->CalcStacle();
    agent->CalculatePath(true);
    EXPECT_EQ(actor->mix, 0);
    EXPECT_TRUE(old->loadOK());

    agent->SetGrid(next.grid, next.searchGrid, DetNumber::half());
    EXPECT_GT(next.grid->dynamicCount(), 0);
    agent->Del();
    // The one holder left for each is the local variable here: Del has to remove the agent from
    // the new grid's list, and nothing may still hold the old grid on the agent's behalf.
    EXPECT_EQ(std::pair(agent->HolderCount(), old->HolderCount()), std::pair(1, 1));
}

TEST(CrowdTest, AWalkEndsWithItsGridAndDoesNotStartAgainOnTheNext) {
    for (const auto& [newPathing, version] : {std::pair(true, 2), {true, 1}, {false, 2}}) {
        JPSDefine::newPathing = newPathing;
        JPSDefine::pathVersion = version;
        Battlefield next(Yard());
        const Ref<JPSGrid> old = Yard();
        const Ref<JPSAgent> agent = SentEast(New<Puppet>(Spot(500, 500)), old);
        ASSERT_TRUE(agent->moving());

        // As the path service does when the map's grids are replaced.
        old->Destroy();
        EXPECT_FALSE(agent->moving()) << "the driver of the walk may end it: " << newPathing << version;
        EXPECT_FALSE(agent->agentMoving());
        agent->SetGrid(next.grid, next.searchGrid, DetNumber::half());
        for (int frame = 0; frame < 30; ++frame)
            next.grid->UpdateFrame(frame);
        EXPECT_FALSE(agent->moving()) << "nobody ordered a walk on the new grid: " << newPathing << version;

        agent->setDest(Spot(900, 500));
        EXPECT_TRUE(agent->moving()) << "the same order again is a new one";
        for (int frame = 30; frame < 200 && agent->moving(); ++frame)
            next.grid->UpdateFrame(frame);
        EXPECT_LT(agent->DistanceToDest(), DetNumber(4, 10));
        // This agent is not in next.agents, so the destructor of Battlefield would not call Del on
        // it.
        agent->Del();
    }
}

} // namespace
} // namespace Vesk::Testing
