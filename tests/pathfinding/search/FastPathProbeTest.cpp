#include "pathfinding/Battlefield.h"
#include "pathfinding/search/PlainSearch.h"
#include "resources/data/LuaFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

// The searches keep much from one to the next and take many short cuts: walkable cells patched for footprints and
// for weights that changed, stops worked out per line, scans a word at a time, claims cleared by ranges of lines or
// stamped with rounds, a node index and an open list of narrow entries. These tests hold every node, every claim and
// the open list of their searches to the rules taken one cell at a time, on small grids with edges everywhere, among
// walkers and weights that change, on grids that are loaded anew and by finders that take turns.

namespace Vesk::Testing {
namespace {

using namespace Compass;

const DetNumber Unlimited(99999);

/// Walls at random, more or fewer.
Ref<JPSGrid> RandomGrid(CellExtent extent, Dice& dice) {
    const int percent = dice.Below(40);
    return BakeGrid(extent, [&](Cell) { return dice.Below(100) < percent; });
}

Cell Anywhere(const JPSGrid& grid, Dice& dice) {
    switch (dice.Below(8)) {
    case 0:
        return {dice.Below(grid.width() + 7) - 3, dice.Below(grid.height() + 7) - 3};
    case 1:
        return {-1000 + dice.Below(3), dice.Below(grid.height() + 1)};
    case 2:
        // So far off that the keys of the open list outgrow a narrow entry.
        return {dice.Below(grid.width() + 1), (1 << 28) + dice.Below(3)};
    default:
        return {dice.Below(grid.width() + 1), dice.Below(grid.height() + 1)};
    }
}

DetNumber AnyLimit(Dice& dice) {
    return dice.Below(3) ? Unlimited : DetNumber(dice.Below(120) - 4, 4);
}

/// Small grids whose lines end on, before and after the edge of a word, grids of one line, and a few with lines long
/// enough for jumps that a byte does not hold and room for searches of thousands of nodes.
const CellExtent Extents[] = {{1, 1},  {1, 9},   {9, 1},   {2, 2},   {63, 3},  {64, 5},  {65, 4},  {3, 64},
                              {5, 65}, {128, 3}, {17, 40}, {40, 30}, {66, 70}, {200, 4}, {3, 200}, {150, 140}};

/// Mostly by the quick rules, and now and then by the plain ones that a patch makes searches take, which run through
/// the finder's own operations and must leave all the same.
bool SearchByEitherRules(JPSFinder& finder, Cell start, Cell dest, DetNumber limit, int round) {
    JPSFinder::alwaysPlain = round % 4 == 3;
    const bool isReached = finder.Search(start, dest, limit);
    JPSFinder::alwaysPlain = false;
    return isReached;
}

/// Walkers among walkers: footprints that move, stand, turn off and sit at the edges, other weights stamped and taken
/// off in rectangles that reach off the grid, now and then more changes than the grid remembers, and finders of
/// several walkers and radii that take turns, near the start as themselves and far from it as another.
void ProbeAmongWalkers(uint32_t seed, bool byTable) {
    Dice dice(seed);
    const CellExtent extent = Extents[dice.Below(std::ssize(Extents))];
    Battlefield field(RandomGrid(extent, dice));
    const Ref<JPSGrid>& grid = field.grid;
    const auto spotAnywhere = [&] {
        const Cell cell = dice.Below(2) ? Cell{dice.Below(extent.columns), dice.Below(extent.rows)}
                                        : Cell{dice.Below(2) * (extent.columns - 1), dice.Below(extent.rows)};
        return grid->GridToVec(cell.x, cell.y);
    };
    for (int i = 0; i < 6; ++i)
        field.Spawn(spotAnywhere(), DetNumber(dice.Below(120), 100), DetNumber(dice.Below(2), 5));
    std::vector<Ref<JPSFinder>> finders;
    const Ref<JPSFinder> over = New<JPSFinder>(field.agents[0], nullptr);
    over->SetGrid(grid, DetNumber::half());
    for (int i = 1; i < 6; ++i) {
        finders.push_back(New<JPSFinder>(field.agents[i], i % 2 ? over : nullptr));
        finders.back()->SetGrid(grid, DetNumber(dice.Below(8), 10));
        if (byTable)
            finders.back()->SetFenceGrid(field.searchGrid);
    }
    finders.push_back(FinderOn(grid, DetNumber(dice.Below(6), 10)));

    std::vector<std::pair<CellRect, int>> stamped;
    std::map<JPSFinder*, Claims> lastClaims;
    for (int round = 0; round < 40; ++round) {
        switch (dice.Below(7)) {
        case 0: {
            const Cell low{dice.Below(extent.columns + 4) - 3, dice.Below(extent.rows + 4) - 3};
            stamped.emplace_back(CellRect{low, low + Cell{dice.Below(5), dice.Below(5)}},
                                 dice.Below(4) ? 1 + dice.Below(3) : 20);
            grid->Stamp(stamped.back().first, stamped.back().second);
            break;
        }
        case 1:
            if (!stamped.empty()) {
                grid->Stamp(stamped.front().first, -stamped.front().second);
                stamped.erase(stamped.begin());
            }
            break;
        case 2: {
            const Ref<JPSAgent>& agent = field.agents[dice.Below(6)];
            agent->setPos(spotAnywhere());
            agent->setSpeed(DetNumber(dice.Below(2), 5));
            agent->CalcStacle();
            break;
        }
        case 3:
            field.agents[dice.Below(6)]->setCalcStacle(dice.Below(2));
            break;
        case 4:
            if (round % 13 == 4) {
                // More changes than the grid remembers, which leave every weight where it was.
                const Cell cell{dice.Below(extent.columns), dice.Below(extent.rows)};
                for (int i = 0; i < 2100; ++i) {
                    grid->AddDynamic(cell.x, cell.y, 7);
                    grid->RemDynamic(cell.x, cell.y, 7);
                }
            }
            break;
        case 5:
            if (byTable)
                field.searchGrid->CalcPrepareGrid();
            break;
        default:
            break;
        }
        // Another finder's claims are still those of its last search, and of a script's claims since.
        if (const auto kept = lastClaims.find(finders[dice.Below(std::ssize(finders))].get());
            kept != lastClaims.end()) {
            const SearchTree& tree = kept->first->tree();
            for (int x = 0; x < extent.columns; ++x)
                for (int y = 0; y < extent.rows; ++y)
                    for (int dir = None; dir <= West; ++dir)
                        ASSERT_EQ(tree.IsClaimed({x, y}, dir), kept->second.contains({x, y, dir}))
                            << seed << ' ' << byTable << ' ' << round << ' ' << x << ' ' << y << ' ' << dir;
            for (int i = 0; i < 3; ++i) {
                const Cell cell{dice.Below(extent.columns + 2) - 1, dice.Below(extent.rows + 2) - 1};
                const int dir = dice.Below(9);
                ASSERT_EQ(kept->first->CheckCanUse(cell.x, cell.y, dir),
                          extent.Contains(cell) && kept->second.emplace(cell.x, cell.y, dir).second);
            }
        }
        const Ref<JPSFinder>& finder = finders[dice.Below(std::ssize(finders))];
        const Cell start = dice.Below(3) ? grid->CellOf(field.agents[dice.Below(6)]->pos()) : Anywhere(*grid, dice);
        const Cell dest = dice.Below(9) ? Anywhere(*grid, dice) : start;
        const DetNumber limit = AnyLimit(dice);
        const bool isReached = SearchByEitherRules(*finder, start, dest, limit, round);
        ASSERT_NO_FATAL_FAILURE(ExpectPlainSearch(*finder, start, dest, limit, isReached, &lastClaims[finder.get()]))
            << seed << ' ' << byTable << ' ' << round;
    }
    for (const Ref<JPSFinder>& finder : finders)
        finder->Del();
    over->Del();
}

TEST(FastPathProbeTest, SearchesAmongWalkersMakeThePlainTreesAndClaims) {
    for (uint32_t seed = 1; seed <= 10; ++seed)
        for (const bool byTable : {false, true})
            ASSERT_NO_FATAL_FAILURE(ProbeAmongWalkers(seed, byTable));
}

/// Grids that are baked again, destroyed, or read back with jump slots of any size, and fence grids of another size
/// than the grid, with finders that search them in turns.
void ProbeChangingGrids(uint32_t seed) {
    Dice dice(seed);
    const auto anyExtent = [&] { return Extents[dice.Below(std::ssize(Extents))]; };
    std::vector<Ref<JPSGrid>> grids = {RandomGrid(anyExtent(), dice), RandomGrid(anyExtent(), dice)};
    std::vector<Ref<JPSFinder>> finders;
    for (int i = 0; i < 4; ++i)
        finders.push_back(FinderOn(grids[i % 2], DetNumber(dice.Below(6), 10)));

    for (int round = 0; round < 40; ++round) {
        const Ref<JPSGrid>& changed = grids[dice.Below(2)];
        switch (dice.Below(9)) {
        case 0: {
            // Baked again in place, of the same size or another.
            const CellExtent extent = dice.Below(2) && changed->extent().count() ? changed->extent() : anyExtent();
            const Ref<JPSGrid> fresh = RandomGrid(extent, dice);
            std::vector heights(extent.columns, std::vector<DetNumber>(extent.rows));
            for (int x = 0; x < extent.columns; ++x)
                for (int y = 0; y < extent.rows; ++y)
                    heights[x][y] = fresh->WallAt({x, y}) ? JPSDefine::smallNum : DetNumber::zero();
            // A larger cap on the clearance gives more classes of walkers' room than a grid keeps.
            changed->InitGrid(heights, extent.columns - 1, extent.rows - 1, 1 + dice.Below(8), {});
            break;
        }
        case 1:
            changed->Stamp({{dice.Below(20) - 2, dice.Below(20) - 2}, {dice.Below(20), dice.Below(20)}},
                           1 + dice.Below(2));
            break;
        case 2:
            changed->usePrepare = !changed->usePrepare;
            break;
        case 3: {
            const Ref<JPSFinder>& finder = finders[dice.Below(4)];
            finder->SetGrid(grids[dice.Below(2)], DetNumber(dice.Below(400), 100));
            if (dice.Below(2))
                finder->SetFenceGrid(grids[dice.Below(2)]);
            break;
        }
        case 4:
            changed->CalcPrepareGrid();
            break;
        case 5:
            // A destroyed grid has no cells until it is baked again.
            if (dice.Below(3) == 0)
                changed->Destroy();
            break;
        case 6:
            if (changed->extent().count() != 0) {
                // Read back with slots of every size in its jump table, the last part of an entry. A slot that goes
                // further than the cells free in its direction has the entry refused, and the grid stays as it was.
                const Bytes before = changed->EntryBytes();
                Bytes entry = before;
                const int side = std::max(changed->extent().columns, changed->extent().rows);
                const int32_t slots[] = {INT32_MIN, -200, -129, -128, -127, -3,       0,    1,
                                         2,         5,    127,  128,  129,  side - 1, side, INT32_MAX};
                for (size_t at = entry.size() - changed->extent().count() * 9 * 4; at < entry.size(); at += 4)
                    if (dice.Below(3) == 0)
                        std::memcpy(&entry[at], &slots[dice.Below(std::ssize(slots))], 4);
                if (!changed->_ReadFromFile(*LuaFile::ReadFromData(std::move(entry))))
                    ASSERT_EQ(changed->EntryBytes(), before);
            }
            break;
        default:
            break;
        }
        const Ref<JPSFinder>& finder = finders[dice.Below(4)];
        const JPSGrid& grid = *finder->GridMap();
        const Cell start = Anywhere(grid, dice), dest = Anywhere(grid, dice);
        const DetNumber limit = AnyLimit(dice);
        const bool isReached = SearchByEitherRules(*finder, start, dest, limit, round);
        ASSERT_NO_FATAL_FAILURE(ExpectPlainSearch(*finder, start, dest, limit, isReached)) << seed << ' ' << round;
    }
}

TEST(FastPathProbeTest, SearchesOnGridsThatChangeMakeThePlainTreesAndClaims) {
    for (uint32_t seed = 1; seed <= 16; ++seed)
        ASSERT_NO_FATAL_FAILURE(ProbeChangingGrids(seed));
}

/// A footprint restamped in one pass leaves the grid as taking it off and putting it on again does, as agents move,
/// stop, change their radius and turn their stamping off and on, near walls and at the edges.
TEST(FastPathProbeTest, ARestampInOnePassIsARemoveAndAnAdd) {
    Dice maps(23);
    const Ref<JPSGrid> map = FieldOfBlocks({40, 33}, 12, 5, maps);
    Battlefield quick(map), plain(map);
    Dice dice(24);
    const auto anySpot = [&] {
        return DetVector3(DetNumber(dice.Below(44 * 4) - 8, 16), DetNumber::zero(),
                          DetNumber(dice.Below(37 * 4) - 8, 16));
    };
    for (int i = 0; i < 8; ++i) {
        const DetVector3 spot = anySpot();
        const DetNumber radius(dice.Below(150), 100);
        quick.Spawn(spot, radius);
        plain.Spawn(spot, radius);
    }
    for (int step = 0; step < 3000; ++step) {
        const int agent = dice.Below(8);
        const int what = dice.Below(6);
        const DetVector3 spot = anySpot();
        const DetNumber value(dice.Below(150), 100);
        for (Battlefield* field : {&quick, &plain}) {
            JPSAgent& each = *field->agents[agent];
            switch (what) {
            case 0:
                each.setPos(spot);
                break;
            case 1:
                each.setSpeed(value.numer() % 2 ? value : DetNumber::zero());
                break;
            case 2:
                each.setOriginRadius(value);
                break;
            case 3:
                each.setCalcStacle(value.numer() % 3 != 0);
                break;
            default:
                break;
            }
            if (field == &quick) {
                each.CalcStacle();
            } else if (each.calcStacle()) {
                each.RemoveStacle();
                each.AddStacle();
            }
        }
        ASSERT_EQ(quick.grid->version(), plain.grid->version()) << step;
        ASSERT_EQ(quick.grid->dynamicCount(), plain.grid->dynamicCount()) << step;
        for (int x = 0; x <= map->width(); ++x)
            for (int y = 0; y <= map->height(); ++y)
                ASSERT_EQ(quick.grid->WeightAt({x, y}), plain.grid->WeightAt({x, y})) << step << ' ' << x << ' ' << y;
        const CellRect a = quick.agents[agent]->footprint(), b = plain.agents[agent]->footprint();
        ASSERT_TRUE(a.low == b.low && a.high == b.high) << step;
    }
}

} // namespace
} // namespace Vesk::Testing
