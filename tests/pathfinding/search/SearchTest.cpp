#include "pathfinding/Battlefield.h"
#include "pathfinding/StateHash.h"
#include "pathfinding/search/PlainSearch.h"
#include "pathfinding/search/TableRules.h"
#include "support/Allocations.h"

#include <gmock/gmock.h>

#include <functional>
#include <queue>

namespace Vesk::Testing {
namespace {

using namespace Compass;

const DetNumber Unlimited(99999);

/// The online rules need one free side cell for a diagonal step, and the table rules none.
bool IsLegalStep(const JPSFinder& finder, Cell from, Cell step) {
    return finder.CanStandOn(from + step) &&
           (finder.GridMap()->usePrepare || finder.CanStandOn(from + Cell{step.x, 0}) ||
            finder.CanStandOn(from + Cell{0, step.y}));
}

int64_t CostOf(Cell step) {
    return step.x && step.y ? 14142 : 10000;
}

/// The raw cost of the shortest way to each cell, or -1.
std::vector<int64_t> Dijkstra(const JPSFinder& finder, Cell start) {
    const CellExtent extent = finder.GridMap()->extent();
    std::vector<int64_t> costs(extent.count(), -1);
    std::priority_queue<std::tuple<int64_t, int, int>> open;
    for (open.emplace(0, start.x, start.y); !open.empty();) {
        const auto [minusCost, x, y] = open.top();
        open.pop();
        if (int64_t& cost = costs[extent.IndexOf({x, y})]; cost < 0) {
            cost = -minusCost;
            for (const Cell step : Steps)
                if (IsLegalStep(finder, {x, y}, step))
                    open.emplace(minusCost - CostOf(step), x + step.x, y + step.y);
        }
    }
    return costs;
}

void ExpectLegalPath(const JPSFinder& finder, Cell start) {
    Cell cell = start;
    int64_t cost = 0;
    for (const SearchTree::Node& node : finder.cellPath()) {
        for (; cell != node.cell; cell = cell + Steps[node.dir]) {
            ASSERT_TRUE(node.dir != None && IsLegalStep(finder, cell, Steps[node.dir]));
            cost += CostOf(Steps[node.dir]);
        }
        ASSERT_EQ(node.cost.numer(), cost);
    }
}

TEST(SearchTest, PathsAreLegalAndCostTheirStepsAndOnlineReachesWhatDijkstraDoes) {
    Dice dice(1);
    int reachable = 0, reachedByTable = 0, unreachable = 0;
    for (int map = 0; map < 24; ++map) {
        const Ref<JPSGrid> grid = FieldOfBlocks({70, 45}, 30 + map * 4, 2 + map % 7, dice);
        for (const bool byTable : {false, true}) {
            grid->usePrepare = byTable;
            const Ref<JPSFinder> finder = FinderOn(grid, DetNumber(byTable ? 0 : map % 2 * 3, 10));
            const Cell start = dice.FreeCell(*grid, DetNumber::half());
            const std::vector<int64_t> shortest = Dijkstra(*finder, start);

            for (int query = 0; query < 40; ++query) {
                const Cell dest = dice.FreeCell(*grid);
                if (dest == start)
                    continue;
                const int64_t best = shortest[grid->extent().IndexOf(dest)];
                const bool isReached = finder->Search(start, dest, Unlimited);
                ASSERT_NO_FATAL_FAILURE(ExpectLegalPath(*finder, start)) << map << ' ' << byTable << ' ' << query;
                ASSERT_EQ(isReached, finder->cellPath().back().cell == dest);
                if (isReached)
                    ASSERT_GE(finder->cellPath().back().cost.numer(), best);
                if (byTable) {
                    reachable += best > 0;
                    reachedByTable += isReached;
                } else {
                    ASSERT_EQ(isReached, best > 0) << map << ' ' << query;
                    unreachable += !isReached;
                }
            }
        }
    }
    EXPECT_GT(unreachable, 20);
    EXPECT_GT(reachedByTable, reachable * 9 / 10);
}

std::string Describe(std::span<const SearchTree::Node> path) {
    std::string text;
    for (const SearchTree::Node& node : path)
        text += testing::PrintToString(std::tuple(node.cell.x, node.cell.y, node.dir, node.cost.numer()));
    return text;
}

TEST(SearchTest, WordWideScansGiveTheNodesOfPlainOnes) {
    Dice dice(2);
    for (const CellExtent extent : {CellExtent{128, 40}, CellExtent{33, 150}, CellExtent{65, 64}}) {
        Battlefield field(extent.columns == 128 ? OpenGrid(extent) : FieldOfBlocks(extent, 25, 8, dice));
        for (int i = 0; i < 12; ++i)
            field.Spawn(field.FreeSpot(dice));
        const Ref<JPSFinder> over = New<JPSFinder>(field.agents[1], nullptr);

        for (int query = 0; query < 150; ++query) {
            const Ref<JPSAgent> agent = field.agents[dice.Below(12)];
            const Ref<JPSFinder> finder = New<JPSFinder>(agent, query % 2 ? over : nullptr);
            finder->SetGrid(field.grid, DetNumber(dice.Below(5), 10));
            const auto anywhere = [&] {
                return Cell{dice.Below(extent.columns + 2) - 1, dice.Below(extent.rows + 2) - 1};
            };
            const Cell start = query % 3 ? field.grid->CellOf(agent->pos()) : anywhere();
            const Cell dest = query % 25 ? anywhere() : start;
            const DetNumber limit = query % 4 ? Unlimited : DetNumber(dice.Below(120), 2);

            const bool isReached = finder->Search(start, dest, limit);
            ASSERT_NO_FATAL_FAILURE(ExpectPlainSearch(*finder, start, dest, limit, isReached)) << query;
        }
    }
}

/// Searches keep their walkable cells from one to the next, and are told which cells gained or lost weight since;
/// weights that come, go or move between searches, over a few cells or most of the grid, must be seen all the
/// same.
TEST(SearchTest, WordWideScansFollowWeightsThatChangeBetweenSearches) {
    Dice dice(3);
    Battlefield field(FieldOfBlocks({96, 80}, 20, 8, dice));
    for (int i = 0; i < 10; ++i)
        field.Spawn(field.FreeSpot(dice));
    const Ref<JPSFinder> over = New<JPSFinder>(field.agents[1], nullptr);
    std::vector<std::pair<CellRect, int>> stamped;

    for (int query = 0; query < 200; ++query) {
        if (query % 2 == 0 || stamped.empty()) {
            // Now and then a weight over most of the grid, whose cells are more than a set replays.
            const Cell low{dice.Below(96), dice.Below(80)};
            const int size = query % 50 == 48 ? 90 : 1 + dice.Below(4);
            stamped.emplace_back(CellRect{low, low + Cell{size, size}}, 1 + dice.Below(3));
            field.grid->Stamp(stamped.back().first, stamped.back().second);
        } else if (query % 3 == 1) {
            // A footprint that moves by a cell, or stays, and now and then changes its weight.
            auto& [rect, weight] = stamped.front();
            const Cell shift{dice.Below(3) - 1, dice.Below(3) - 1};
            const CellRect moved{rect.low + shift, rect.high + shift};
            const int now = query % 7 ? weight : 1 + dice.Below(3);
            field.grid->Restamp(rect, weight, moved, now);
            rect = moved;
            weight = now;
        } else {
            field.grid->Stamp(stamped.front().first, -stamped.front().second);
            stamped.erase(stamped.begin());
        }
        const Ref<JPSAgent> agent = field.agents[dice.Below(10)];
        const Ref<JPSFinder> finder = New<JPSFinder>(agent, query % 3 ? over : nullptr);
        finder->SetGrid(field.grid, DetNumber(dice.Below(5), 10));
        const Cell start = field.grid->CellOf(agent->pos()), dest = dice.FreeCell(*field.grid);

        const bool isReached = finder->Search(start, dest, Unlimited);
        ASSERT_NO_FATAL_FAILURE(ExpectPlainSearch(*finder, start, dest, Unlimited, isReached)) << query;
    }
}

TEST(SearchTest, TheOpenListKeepsEqualKeysInPlaceAndSiftsToTheRight) {
    SearchTree tree;
    tree.Begin({20, 20}, {0, 5}, {19, 5});
    for (int x = 1; x <= 4; ++x)
        tree.Add({x, 5}, East, SearchTree::StartNode);
    std::vector<int> order;
    while (tree.HasOpenNodes())
        order.push_back(tree[tree.Pop()].cell.x);
    EXPECT_EQ(order, (std::vector{0, 4, 3, 2, 1}));

    tree.Begin({20, 20}, {0, 5}, {19, 5});
    for (const Cell cell : {Cell{1, 5}, Cell{2, 5}, Cell{3, 9}})
        tree.Add(cell, East, SearchTree::StartNode);
    tree.Pop();
    EXPECT_EQ(tree[tree.Pop()].cell.x, 2);
}

TEST(SearchTest, TableJumpsJoinTheDestinationWithOneTurn) {
    Dice dice(0);
    const Ref<JPSGrid> grid = FieldOfBlocks({12, 12}, 0, 1, dice);
    grid->usePrepare = true;
    const Ref<JPSFinder> finder = FinderOn(grid);

    EXPECT_TRUE(finder->Search({2, 2}, {9, 4}, DetNumber(0)));
    EXPECT_EQ(Describe(finder->cellPath()), "(2, 2, 0, 0)(7, 2, 4, 50000)(9, 4, 3, 78284)");
    EXPECT_TRUE(finder->Search({2, 2}, {2, 2}, Unlimited));
    EXPECT_EQ(finder->cellPath().size(), 2);
    EXPECT_FALSE(finder->Search({2, 2}, {9, 4}, DetNumber(-1)));

    grid->AddDynamic(8, 3, 1);
    EXPECT_TRUE(finder->Search({2, 2}, {9, 4}, Unlimited));
    EXPECT_EQ(Describe(finder->cellPath()), "(2, 2, 0, 0)(4, 4, 3, 28284)(9, 4, 4, 78284)");
}

/// The destination's free rays, which a path is joined to the destination by and `DrawPath` shows, count the cells
/// from the destination to the first wall of the fence grid, weight of the searched grid, or edge of either, as one
/// look at each cell would: rays of every length along rows, columns and diagonals, on grids of unlike sizes.
TEST(SearchTest, TheDestinationsRaysEndAtTheFirstBlockedCell) {
    Dice dice(21);
    const Ref<JPSGrid> wide = FieldOfBlocks({70, 23}, 25, 3, dice), tall = FieldOfBlocks({31, 66}, 25, 3, dice);
    for (int i = 0; i < 40; ++i)
        tall->AddDynamic(dice.Below(31), dice.Below(66), 1);
    const Ref<JPSGrid> weightless = OpenGrid({40, 40});
    for (const auto& [grid, fence] : {std::pair(wide, wide), std::pair(tall, tall), std::pair(wide, tall),
                                      std::pair(tall, wide), std::pair(weightless, tall)}) {
        const CellExtent extent = {std::min(grid->extent().columns, fence->extent().columns),
                                   std::min(grid->extent().rows, fence->extent().rows)};
        const auto isFree = [&](Cell cell) {
            return extent.Contains(cell) && !fence->WallAt(cell) &&
                   (grid->dynamicCount() == 0 || !grid->WeightAt(cell));
        };
        for (int query = 0; query < 200; ++query) {
            const Cell dest = {dice.Below(extent.columns + 2) - 1, dice.Below(extent.rows + 2) - 1};
            SearchTree tree;
            tree.Begin(extent, {0, 0}, dest, true);
            const TableRules rules(*grid, *fence, tree);
            for (int dir = NorthWest; dir <= West; ++dir) {
                int count = 0;
                while (isFree(dest + Steps[dir] * (count + 1)))
                    ++count;
                ASSERT_EQ(rules.destDis()[dir], count) << dest.x << ' ' << dest.y << ' ' << dir;
            }
        }
    }
}

/// Peers must find the same table paths, and the replay does not search by table, so their bits are pinned here: maps
/// with and without a wall around them, with other walkers' weights, with jumps too long for a byte, searches with
/// limits, with both ends on one cell and with ends off the grid.
TEST(SearchTest, TableSearchesFindTheSamePathsAsEver) {
    Dice dice(9);
    std::vector<Ref<JPSGrid>> grids = {
        FieldOfBlocks({90, 70}, 60, 6, dice), FieldOfBlocks({300, 41}, 12, 3, dice),
        BakeGrid({64, 80}, [](Cell cell) { return (cell.x * 7 + cell.y * 3) % 11 == 0; })};
    grids.push_back(FieldOfBlocks({70, 70}, 40, 5, dice));
    for (int i = 0; i < 60; ++i)
        grids.back()->AddDynamic(dice.Below(70), dice.Below(70), 1 + dice.Below(3));
    grids.back()->CalcPrepareGrid();

    StateHash hash;
    for (const Ref<JPSGrid>& grid : grids) {
        grid->usePrepare = true;
        const Ref<JPSFinder> finder = FinderOn(grid);
        const CellExtent extent = grid->extent();
        for (int query = 0; query < 300; ++query) {
            const auto anywhere = [&] {
                return Cell{dice.Below(extent.columns + 4) - 2, dice.Below(extent.rows + 4) - 2};
            };
            const Cell start = query % 3 ? dice.FreeCell(*grid) : anywhere();
            const Cell dest = query % 29 == 0 ? start : query % 4 ? dice.FreeCell(*grid) : anywhere();
            const DetNumber limit = query % 5 ? Unlimited : DetNumber(dice.Below(160) - 4, 4);
            hash.Add(finder->Search(start, dest, limit));
            for (const SearchTree::Node& node : finder->cellPath())
                for (const int64_t value :
                     {int64_t{node.cell.x}, int64_t{node.cell.y}, int64_t{node.dir}, node.cost.numer()})
                    hash.Add(value);
        }
    }
    EXPECT_EQ(hash.value, 11604212419721491469u);
}

/// The table that searches read is laid out afresh once the grid's own table has changed: searches on a grid whose
/// weights change between them agree with searches on a copy that is made, weighted and searched only then.
TEST(SearchTest, TableSearchesFollowARecomputedTable) {
    const auto field = [] {
        Dice same(11);
        const Ref<JPSGrid> grid = FieldOfBlocks({60, 60}, 30, 6, same);
        grid->usePrepare = true;
        return grid;
    };
    Dice dice(10);
    const Ref<JPSGrid> searched = field();
    const Ref<JPSFinder> finder = FinderOn(searched);
    std::vector<Cell> weighted;
    for (int round = 0; round < 3; ++round) {
        const Ref<JPSGrid> fresh = field();
        for (const Cell cell : weighted)
            fresh->AddDynamic(cell.x, cell.y, 1);
        fresh->CalcPrepareGrid();
        const Ref<JPSFinder> reference = FinderOn(fresh);
        for (int query = 0; query < 40; ++query) {
            const Cell start = dice.FreeCell(*searched), dest = dice.FreeCell(*searched);
            ASSERT_EQ(finder->Search(start, dest, Unlimited), reference->Search(start, dest, Unlimited));
            ASSERT_EQ(Describe(finder->cellPath()), Describe(reference->cellPath())) << round << ' ' << query;
        }
        for (int i = 0; i < 15; ++i) {
            weighted.push_back({dice.Below(60), dice.Below(60)});
            searched->AddDynamic(weighted.back().x, weighted.back().y, 1);
        }
        searched->CalcPrepareGrid();
    }
}

TEST(SearchTest, CellsOutsideEitherGridAreBlocked) {
    Dice dice(3);
    for (const bool byTable : {false, true}) {
        const Ref<JPSGrid> small = OpenGrid({10, 10}), large = FieldOfBlocks({200, 200}, 0, 1, dice);
        small->usePrepare = large->usePrepare = byTable;
        for (const auto& [grid, fence] : {std::pair(small, large), std::pair(large, small)}) {
            const Ref<JPSFinder> finder = FinderOn(grid);
            finder->SetFenceGrid(fence);
            EXPECT_FALSE(finder->Search({150, 150}, {5, 5}, Unlimited));
            EXPECT_FALSE(finder->Search({5, 5}, {150, 20}, Unlimited));
            EXPECT_FALSE(finder->CheckCanUse(150, 150, North));
        }

        const Ref<JPSFinder> finder = FinderOn(small);
        small->InitGrid(std::vector(300, std::vector<DetNumber>(300)), 299, 299, 2, {});
        EXPECT_EQ(finder->Search({5, 5}, {290, 200}, Unlimited), !byTable);
        EXPECT_THROW(finder->Search({INT32_MAX, 0}, {}, Unlimited), ArgumentError);
    }
}

/// What a search has claimed, read from the shared tables while it holds them.
std::vector<bool> ClaimsLeft(CellExtent extent) {
    std::vector<bool> claims;
    for (int dir = None; dir <= West; ++dir)
        for (int x = 0; x < extent.columns; ++x)
            for (int y = 0; y < extent.rows; ++y)
                claims.push_back(SearchScratch::Shared().IsClaimed({x, y}, dir));
    return claims;
}

/// A finder's claims are those of its own last search and of its own calls since, whatever other finders search
/// meanwhile: elsewhere, on the same cells, or a finder that is gone by now. Reading them leaves the others' alone.
TEST(SearchTest, AFinderKeepsItsOwnClaimsWhileOthersSearch) {
    Dice dice(12);
    for (const bool byTable : {false, true}) {
        const Ref<JPSGrid> grid = FieldOfBlocks({70, 50}, 30, 6, dice);
        grid->usePrepare = byTable;
        const CellExtent extent = grid->extent();
        const Ref<JPSFinder> mine = FinderOn(grid), other = FinderOn(grid);
        for (const bool onSameCells : {false, true}) {
            const Cell start = dice.FreeCell(*grid), dest = dice.FreeCell(*grid);
            mine->Search(start, dest, Unlimited);
            std::vector<bool> expected = ClaimsLeft(extent);
            // A claim that a script makes before the others search is kept with those of the search.
            const size_t firstFree = std::ranges::find(expected, false) - expected.begin();
            const int dir = static_cast<int>(firstFree / extent.count());
            const Cell cell{static_cast<int>(firstFree % extent.count() / extent.rows),
                            static_cast<int>(firstFree % extent.rows)};
            ASSERT_TRUE(mine->CheckCanUse(cell.x, cell.y, dir));
            expected[firstFree] = true;

            FinderOn(grid)->Search(dice.FreeCell(*grid), dice.FreeCell(*grid), Unlimited);
            other->Search(onSameCells ? start : dice.FreeCell(*grid), onSameCells ? dest : dice.FreeCell(*grid),
                          Unlimited);
            const std::vector<bool> others = ClaimsLeft(extent);

            size_t claimed = 0, index = 0;
            for (int dir = None; dir <= West; ++dir)
                for (int x = 0; x < extent.columns; ++x)
                    for (int y = 0; y < extent.rows; ++y, ++index) {
                        claimed += expected[index];
                        ASSERT_EQ(mine->CheckCanUse(x, y, dir), !expected[index]) << x << ' ' << y << ' ' << dir;
                        ASSERT_FALSE(mine->CheckCanUse(x, y, dir));
                    }
            EXPECT_GT(claimed, 20) << byTable;
            EXPECT_EQ(ClaimsLeft(extent), others);
        }
    }
}

/// A search leaves nothing of an earlier one's claims, however far its scans ran along their lines or where a script
/// claimed a cell: its claims are those that it leaves on tables that were cleared whole. A row of 256 cells ends on
/// a word's edge, so a scan stops in the word after it; rows of 330 cells take six words.
TEST(SearchTest, ASearchBeginsWithNoneOfTheLastOnesClaims) {
    Dice dice(31);
    const Ref<JPSFinder> elsewhere = FinderOn(OpenGrid({9, 7}));
    for (const CellExtent extent : {CellExtent{256, 96}, CellExtent{330, 70}}) {
        const Ref<JPSGrid> grid = FieldOfBlocks(extent, 40, 5, dice);
        const Ref<JPSFinder> finder = FinderOn(grid);
        for (int query = 0; query < 30; ++query) {
            const Cell start = dice.FreeCell(*grid), dest = dice.FreeCell(*grid);
            finder->Search(dice.FreeCell(*grid), dice.FreeCell(*grid), Unlimited);
            finder->CheckCanUse(query % 2 ? extent.columns - 1 : 0, query % extent.rows, query % 9);
            finder->Search(start, dest, Unlimited);
            const std::vector<bool> claims = ClaimsLeft(extent);
            // A search on a grid of another size clears every table.
            elsewhere->Search({1, 1}, {7, 5}, Unlimited);
            finder->Search(start, dest, Unlimited);
            ASSERT_EQ(ClaimsLeft(extent), claims) << extent.columns << ' ' << query;
        }
    }
}

TEST(SearchTest, AnAddThatIsRefusedLeavesTheTreeAsItWas) {
    const Ref<JPSFinder> finder = FinderOn(OpenGrid({10, 10}));
    ASSERT_TRUE(finder->Search({1, 1}, {5, 1}, Unlimited));
    const int size = finder->tree().size();
    EXPECT_THROW(finder->Add(2, 2, 9, finder->Dest()), Error);
    EXPECT_EQ(finder->tree().size(), size);
}

TEST(SearchTest, WorldPathsArePulledTightAndEndOnTheDestination) {
    Battlefield field(BakeGrid({60, 40}, [](Cell cell) { return cell.x == 30 && cell.y < 30; }));
    const Ref<JPSFinder> finder = FinderOn(field.grid);
    const DetVector3 from(11, 10, 0, 1, 11, 10), near(52, 10, 0, 1, 33, 10), far(131, 10, 0, 1, 11, 10);
    std::vector<DetVector3> line;

    EXPECT_TRUE(finder->FindPath(4, 4, from, near, line, Unlimited));
    EXPECT_EQ(line, std::vector{near});
    EXPECT_FALSE(finder->FindPath(4, 4, from, {99, 0, 0}, line, Unlimited));
    EXPECT_EQ(line, std::vector{near});

    EXPECT_TRUE(finder->FindPath(4, 4, from, far, line, Unlimited));
    EXPECT_EQ(line, (std::vector{field.grid->GridToVec(30, 30), far}));
    EXPECT_EQ(finder->CalcDis(from, far), finder->CalcF(from, far) / 4);
    EXPECT_EQ(finder->CalcF(from, {99, 0, 0}), JPSDefine::bigNum);
}

TEST(SearchTest, TheTargetIsTwentyOneStepsOnOrBeyondOtherWalkers) {
    const Ref<JPSGrid> grid = OpenGrid({60, 10});
    const Ref<JPSFinder> finder = FinderOn(grid), reference = FinderOn(grid->Clone());
    DetNumber f;
    const auto target = [&](int destX) {
        return grid->CellOf(finder->FindTargetDest(grid->GridToVec(2, 5), grid->GridToVec(destX, 5), reference, f)).x;
    };

    EXPECT_EQ(target(50), 23);
    EXPECT_EQ(f, DetNumber(21 + 48));
    grid->Stamp({{8, 5}, {10, 5}}, 1);
    EXPECT_EQ(target(50), 11);
    EXPECT_EQ(target(10), 7);
    EXPECT_EQ(finder->FindTargetDest({-1, 0, 0}, {1, 0, 1}, reference, f), DetVector3(-1, 0, 0));
    EXPECT_EQ(f, DetNumber(0));
}

TEST(SearchTest, ATargetOffTheFindersGridIsAnsweredAsADestinationOffIt) {
    // The reference's grid is taller, and walled so that what it finds lies beyond the top of this finder's grid.
    const Ref<JPSGrid> grid = OpenGrid({12, 10});
    const Ref<JPSFinder> finder = FinderOn(grid);
    const struct {
        const char* name;
        std::function<bool(Cell)> isWall;
        Cell dest;
    } cases[] = {
        {"a way round a wall, 21 steps on", [](Cell cell) { return cell.x == 6 && cell.y < 30; }, {10, 5}},
        {"a destination moved to the nearest free cell", [](Cell cell) { return cell.x >= 8 && cell.y <= 9; }, {10, 9}},
    };
    for (const auto& [name, isWall, dest] : cases) {
        const Ref<JPSFinder> reference = FinderOn(BakeGrid({12, 40}, isWall));
        DetNumber f(7);
        const DetVector3 pos = grid->GridToVec(2, 5);
        EXPECT_EQ(finder->FindTargetDest(pos, grid->GridToVec(dest.x, dest.y), reference, f), pos) << name;
        EXPECT_EQ(f, DetNumber(0)) << name;
    }
}

/// Finders take turns, so each search also saves the claims of the one before.
TEST(SearchTest, AWarmSearchAllocatesNothing) {
    Dice dice(4);
    const Ref<JPSGrid> grid = FieldOfBlocks({200, 200}, 120, 12, dice);
    const Ref<JPSFinder> finders[] = {FinderOn(grid), FinderOn(grid), FinderOn(grid)};
    std::vector<DetVector3> line;
    const auto searchAll = [&](Dice queries) {
        for (int i = 0; i < 60; ++i) {
            grid->usePrepare = i / 3 % 2;
            const Cell from = queries.FreeCell(*grid), to = queries.FreeCell(*grid);
            finders[i % 3]->FindPath(from.x, from.y, grid->GridToVec(from.x, from.y), grid->GridToVec(to.x, to.y), line,
                                     Unlimited);
        }
    };

    searchAll(dice);
    const int64_t before = AllocationCount();
    searchAll(dice);
    EXPECT_EQ(AllocationCount(), before);
}

} // namespace
} // namespace Vesk::Testing
