/*
 * Pins down the arithmetic and the tables of JPSGrid: conversion between positions and cells,
 * clearances, wall kinds, the jump table, weights, and walks and jumps along a line. Many
 * expectations are worked out by hand on small drawn or baked grids. Where the grid takes short
 * cuts, the test holds a plain reference next to it, such as the sampled walks or PlainWeights,
 * and compares the two over edge values or random steps. `JPSMgr::scale` is shared by all grids,
 * so a test that changes it restores it through a ScopeExit.
 */
#include "pathfinding/GridMaps.h"
#include "pathfinding/grid/JPSUtil.h"
#include "platform/object/ScopeExit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>

namespace Vesk::Testing {
namespace {

using namespace Compass;

// The flag makes x and z raw numbers, of which 10,000 make one unit. At four cells a unit a cell
// is 2,500 raw wide.
DetVector3 RawPoint(int64_t x, int64_t z) {
    return {x, 0, z, true};
}

TEST(GridTest, PositionsAndCellsConvertByTheScale) {
    const Ref<JPSGrid> grid = OpenGrid({10, 10});
    int x, y;
    // The cell is handed out even when the answer is no. Rounding goes down, so -1 falls in column
    // -1 and not in column 0, and 13,000 / 2,500 = 5.2 gives row 5.
    EXPECT_FALSE(grid->IsOnGrid(RawPoint(-1, 13000), x, y));
    EXPECT_EQ(std::pair(x, y), std::pair(-1, 5));
    EXPECT_TRUE(grid->IsOnGrid(RawPoint(0, 24999)));
    EXPECT_FALSE(grid->IsOnGrid(RawPoint(0, 25000)));
    // A cell stands for its centre: 2 * 2,500 + 1,250 = 6,250.
    EXPECT_EQ(grid->GridToVec(0, 2), RawPoint(1250, 6250));
    EXPECT_EQ(grid->GetUIDOnGrid(grid->GridToVec(0, 9), JPSMgr::scale), 9);
    EXPECT_EQ(grid->GetUIDOnGrid(grid->GridToVec(1, 0), JPSMgr::scale), 9);

    EXPECT_THROW(grid->GridToVec(10, 0), ArgumentError);
    // Slots run from 0 to 8, so 9 is the first one out of range.
    EXPECT_THROW(grid->GetPrepareGrid(0, 0, 9), ArgumentError);
    // A largest row index of 1 asks for two rows, and the heights hold just one.
    EXPECT_THROW(grid->InitGrid({{DetNumber(0)}}, 0, 1, 2, {}), ArgumentError);

    const ScopeExit restore([scale = JPSMgr::scale] { JPSMgr::scale = scale; });
    // The grid converts by the scale of the moment, not by the one it was baked with: cells are
    // 5,000 raw wide now, and column 1 has its centre at 7,500.
    JPSMgr::scale = DetNumber(2);
    EXPECT_EQ(grid->GridToVec(1, 0), RawPoint(7500, 2500));
    EXPECT_EQ(JPSDefine::fMin, DetNumber(32));
}

TEST(GridTest, CellsCentresAndWalksComeOutAsTheGuardedArithmeticGivesThem) {
    // The conversions take short cuts near the origin and at four cells a unit. On either side of where those end,
    // they must give what the saturating, digit-cutting arithmetic gives.
    const ScopeExit restore([scale = JPSMgr::scale] { JPSMgr::scale = scale; });
    // The values lie on both sides of a cell border, of 500,000,000 in either sign, and at the
    // ends of 64 bits, where a short cut without a range check would overflow.
    const std::vector<int64_t> raws = {0,
                                       1,
                                       -1,
                                       2'499,
                                       2'500,
                                       -2'500,
                                       -2'501,
                                       123'456'789,
                                       -123'456'789,
                                       499'999'999,
                                       500'000'000,
                                       -500'000'000,
                                       999'999'999,
                                       4'000'000'000'000,
                                       INT64_MAX,
                                       INT64_MIN};
    for (const int64_t corner :
         {int64_t{0}, int64_t{-3'333}, int64_t{499'999'999}, int64_t{-600'000'000}, int64_t{2'000'000'000'000}}) {
        const Ref<JPSGrid> grid = New<JPSGrid>();
        // One grid serves all six scales, since only its low corner enters the conversions
        // compared here.
        grid->InitGrid(std::vector(3, std::vector<DetNumber>(3)), 2, 2, 2, RawPoint(corner, corner));
        const DetNumber low = DetNumber::FromRaw(corner);
        for (const DetNumber scale : {DetNumber(4), DetNumber(2), DetNumber(10, 3), DetNumber(-4),
                                      DetNumber::FromRaw(499'999'999), DetNumber::FromRaw(500'000'000)}) {
            JPSMgr::scale = scale;
            // Each x goes with a small z, with itself and with its negative, so the axes also
            // leave the short cut separately. `Wrapping::Negate` is needed for INT64_MIN, whose
            // negation does not fit.
            for (const int64_t x : raws)
                for (const int64_t z : {int64_t{7'777}, x, Wrapping::Negate(x)}) {
                    const Cell expected{DetNumber::Floor((DetNumber::FromRaw(x) - low) * scale),
                                        DetNumber::Floor((DetNumber::FromRaw(z) - low) * scale)};
                    ASSERT_EQ(grid->CellOf(RawPoint(x, z)), expected) << corner << ", " << scale.numer() << ": " << x;
                }
            // Every quotient is cut to four decimals by itself, so the order of the divisions is
            // part of the expected value. At a scale of 50,000, for instance, 1 / scale is 0.00002
            // and becomes 0.
            const DetNumber halfCell = (1 / scale) / 2;
            for (const Cell cell : {Cell{0, 0}, Cell{2, 1}})
                EXPECT_EQ(grid->GridToVec(cell.x, cell.y),
                          (DetVector3{low + cell.x / scale + halfCell, {}, low + cell.y / scale + halfCell}));
        }
    }

    // A walk's samples are those of `Lerp`, for any count of samples, up to the last on the grid.
    JPSMgr::scale = DetNumber(4);
    const Ref<JPSGrid> grid = OpenGrid({40, 40});
    // Takes as many samples as there are cell steps and keeps the last one on the grid. If none
    // leaves it, the result is `to` itself. With both ends in one cell there are no samples, and
    // `to` is returned unchecked.
    const auto walked = [&](DetVector3 from, DetVector3 to) {
        const int64_t samples = Cell::Steps(grid->CellOf(from), grid->CellOf(to));
        DetVector3 reached = from;
        for (int64_t k = 1; k <= samples; ++k) {
            const DetVector3 sample = DetVector3::Lerp(from, to, DetNumber(k, samples));
            if (!grid->extent().Contains(grid->CellOf(sample)))
                return reached;
            reached = sample;
        }
        return to;
    };
    // The start is one unit up and the targets are at height 0, so the height along the walk is
    // compared as well. The first target differs from the start in height alone.
    const DetVector3 from = RawPoint(31'234, 57'777) + DetVector3(0, 1, 0);
    for (const DetVector3 to : {RawPoint(31'234, 57'777), RawPoint(33'000, 61'000), RawPoint(87'654, 12'345),
                                RawPoint(-1, 99'999), RawPoint(5'000'000, 2'500'001), RawPoint(-90'000'000, 3)})
        EXPECT_EQ(grid->GetLineInGrid(from, to), walked(from, to)) << to.ToString();
}

TEST(GridTest, ClearanceIsTheSquaredDistanceToAWall) {
    const Ref<JPSGrid> grid = BakeGrid({60, 60}, [](Cell cell) { return cell.x == 30; });
    // One cell is a quarter of a unit, so a squared distance in cells is a count of sixteenths:
    // two cells from the wall give 4. Column 15 is 15 cells away, but the value stops at 64
    // sixteenths, the square of 2 units. Near the left edge the count is the one explained below
    // for the larger cap: 1 + 4 for column 1 and 1 + 1 for column 0.
    for (const auto& [x, sixteenths] : {std::pair(32, 4), {30, 0}, {15, 64}, {1, 5}, {0, 2}})
        EXPECT_EQ(grid->ClearanceAt({x, 30}), DetNumber(sixteenths, 16)) << x;
    // A radius fits when its square does not exceed the clearance. 0.5 squared is exactly the 0.25
    // of this cell, while 0.5001 squared is 0.2501 and too much.
    EXPECT_TRUE(grid->Walkable(32, 30, DetNumber::half()));
    EXPECT_FALSE(grid->Walkable(32, 30, DetNumber::FromRaw(5001)));
    EXPECT_TRUE(grid->Walkable2(32, 30, DetNumber(3, 4)));
    // 0.0099 squared is below 0.0001 and is cut to 0, which the clearance of a wall, also 0,
    // satisfies.
    EXPECT_TRUE(grid->Walkable(30, 30, DetNumber::FromRaw(99)));

    DetVector3 escape;
    EXPECT_FALSE(grid->AgainstWall(32, 30, nullptr, DetNumber::half(), escape));
    // Column 31 has a clearance of 1/16, too little for a radius of 0.5, and column 32 is the
    // first with enough. The two methods pick different rows there, so one cannot stand in for the
    // other.
    EXPECT_TRUE(grid->AgainstWall(31, 30, nullptr, DetNumber::half(), escape));
    EXPECT_EQ(escape, grid->GridToVec(32, 30));
    EXPECT_TRUE(grid->AgainstWall_OLD(31, 30, nullptr, DetNumber::half(), escape));
    EXPECT_EQ(escape, grid->GridToVec(32, 29));

    // A cap of 5 units lets a clearance reach 400 sixteenths, more than the small table of clearances holds. Cell
    // (10, 30) has 11 free cells to its left in the row above it: 1 + 121.
    const Ref<JPSGrid> roomy = New<JPSGrid>();
    roomy->InitGrid(std::vector(60, std::vector<DetNumber>(60)), 59, 59, 5, {});
    for (const auto& [x, sixteenths] : {std::pair(30, 400), {10, 122}, {1, 5}, {0, 2}})
        EXPECT_EQ(roomy->ClearanceAt({x, 30}), DetNumber(sixteenths, 16)) << x;
}

TEST(GridTest, WallsAreOuterEdgesWhenJoinedToTheFirstCell) {
    // The last string is row 0. (1, 2) belongs to the walls that hang together with (0, 0),
    // whereas (4, 2) stands alone. (0, 2) is a wall as well, but its neighbours on the grid are
    // walls too, so it is no edge; column 6 is off the grid.
    const Ref<JPSGrid> grid = DrawnGrid({"##....", "##..#.", "##....", "######"});
    EXPECT_EQ(grid->GetGridPositionType(1, 2), GridPositionType::OuterEdge);
    EXPECT_EQ(grid->GetGridPositionType(4, 2), GridPositionType::Edge);
    EXPECT_EQ(grid->GetGridPositionType(0, 2), GridPositionType::Normal);
    EXPECT_EQ(grid->GetGridPositionType(6, 0), GridPositionType::Null);

    bool updown, leftright;
    // A quarter of a unit is one cell, and (4, 1) has a wall directly above and directly below it
    // but none to its sides.
    EXPECT_TRUE(grid->BetweenWall(4, 1, DetNumber(1, 4), updown, leftright));
    EXPECT_EQ(std::pair(updown, leftright), std::pair(true, false));

    LogCapture log;
    grid->Log();
    // The log prints one line for each column, beginning at row 0, with 8 for a wall. Column 4
    // reads 8080 because of its walls in rows 0 and 2.
    EXPECT_EQ(log.Count("width : 5 height : 3\n8888\n8888\n8000\n8000\n8080\n8000"), 1);
}

TEST(GridTest, TheJumpTableHoldsFlagsJumpsAndWallDistances) {
    const Ref<JPSGrid> pillar = BakeGrid({5, 5}, [](Cell cell) { return cell == Cell{2, 2}; });
    // Slot 0 holds flags, as in 272 = 256 + 16 and 68 = 64 + 4. The slots named after a direction
    // hold steps: (1, 2) to the north-east and (1, 3) to the east both have 1, which leads to (2,
    // 3) above the pillar. (1, 2) has 0 to the east, where the pillar is next to it.
    for (const auto [x, y, slot, value] : std::vector<std::array<int, 4>>{{2, 3, 0, 272},
                                                                          {1, 2, 0, 68},
                                                                          {1, 1, 0, 0},
                                                                          {1, 2, NorthEast, 1},
                                                                          {1, 3, East, 1},
                                                                          {3, 2, NorthWest, 1},
                                                                          {1, 2, East, 0},
                                                                          {1, 3, SouthEast, 0}})
        EXPECT_EQ(pillar->GetPrepareGrid(x, y, slot), value) << x << y << slot;

    const Ref<JPSGrid> pair = BakeGrid({10, 10}, [](Cell cell) { return cell == Cell{6, 3} || cell == Cell{5, 4}; });
    EXPECT_EQ(pair->GetPrepareGrid(6, 4, 0), 320);
    // Free steps before a wall are stored as negative numbers. With the wall at (5, 4), column 1
    // has three, up to column 4, and so -3; column 4 has 0.
    for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(pair->GetPrepareGrid(x, 4, East), x - 4);

    const Ref<JPSGrid> open = OpenGrid({9, 9});
    // While the weight lies on (4, 4), it makes (4, 5) a jump point, three steps east of (1, 5).
    // The second calculation runs without the weight and still leaves that 3 in place.
    open->AddDynamic(4, 4, 20);
    open->CalcPrepareGrid();
    open->RemDynamic(4, 4, 20);
    open->CalcPrepareGrid();
    EXPECT_EQ(open->GetPrepareGrid(1, 5, East), 3) << "old values are never cleared";
}

TEST(GridTest, WeightsWrapSoThatRemovalUndoesAddition) {
    const Ref<JPSGrid> grid = OpenGrid({4, 4})->Clone();
    // Thirteen times 20 is 260, which a byte keeps as 4. Taking 20 off thirteen times wraps back
    // in the same way and ends at exactly 0.
    for (int i = 0; i < 13; ++i)
        grid->AddDynamic(1, 1, 20);
    // Column 4 is off a grid of four columns, so this adds neither a weighted cell nor a version:
    // 13 additions and 13 removals make 26.
    grid->AddDynamic(4, 1, 20);
    EXPECT_EQ(grid->dynamicCount(), 1);
    for (int i = 0; i < 13; ++i)
        grid->RemDynamic(1, 1, 20);
    EXPECT_TRUE(grid->Walkabledynamic(1, 1));
    EXPECT_EQ(std::pair(grid->dynamicCount(), grid->version()), std::pair(0, 26));

    // Starting from 26, these calls bring the number of changes to 100,000, where the version
    // begins at 0 again.
    for (int i = 26; i < 100000; ++i)
        grid->AddDynamic(0, 0, 1);
    EXPECT_EQ(grid->version(), 0);
}

/// Weights stamped one cell at a time, with what the grid says of them: the sum of each cell as a byte, which cells
/// carry none, the version and the count of weighted cells.
class PlainWeights {
public:
    explicit PlainWeights(const JPSGrid& grid)
        : _extent(grid.extent()), _weights(_extent.count()), _version(grid.version()) {}

    // The version moves on for each cell on the grid, even if the change is 0 or a multiple of 256
    // and leaves the byte as it was. The sum is formed as an int and cut to a byte afterwards, so
    // negative changes wrap too.
    void Stamp(CellRect cells, int change) {
        for (int x = cells.low.x; x <= cells.high.x; ++x)
            for (int y = cells.low.y; y <= cells.high.y; ++y)
                if (_extent.Contains({x, y})) {
                    uint8_t& weight = _weights[_extent.IndexOf({x, y})];
                    weight = static_cast<uint8_t>(weight + change);
                    _version = (_version + 1) % 100000;
                }
    }

    bool IsFree(Cell cell) const { return _weights[_extent.IndexOf(cell)] == 0; }

    /// By cell index, whether a cell carries no weight.
    std::vector<bool> FreeCells() const {
        std::vector<bool> free(_weights.size());
        for (size_t index = 0; index < _weights.size(); ++index)
            free[index] = _weights[index] == 0;
        return free;
    }

    // The grid keeps its free cells as bits, by row and by column, and both copies are checked
    // against the plain bytes. A fatal failure leaves only this method, hence the wrapping at the
    // calls.
    void Expect(const JPSGrid& grid) const {
        ASSERT_EQ(grid.version(), _version);
        ASSERT_EQ(grid.dynamicCount(), std::ranges::count_if(_weights, [](uint8_t weight) { return weight != 0; }));
        const CellBits& free = grid.unweightedCells();
        for (const LineKind kind : {LineKind::Row, LineKind::Column}) {
            const bool isRow = kind == LineKind::Row;
            const int lines = isRow ? _extent.rows : _extent.columns, length = isRow ? _extent.columns : _extent.rows;
            for (int line = 0; line < lines; ++line)
                for (int at = 0; at < CellBits::WordsFor(length) * 64; ++at) {
                    const Cell cell = isRow ? Cell{at, line} : Cell{line, at};
                    // The loop goes on past the end of the line to the end of its last word, since
                    // the bits there must read as not free. `at < length` has to come first,
                    // because `IsFree` has no byte for such a cell.
                    ASSERT_EQ(PaddedLines::Test(free.Line(kind, line), at), at < length && IsFree(cell))
                        << isRow << ' ' << line << ' ' << at;
                    if (at < length)
                        ASSERT_EQ(grid.WeightAt(cell), _weights[_extent.IndexOf(cell)]);
                }
        }
    }

private:
    // `_extent` must stay ahead of `_weights`, as members are initialised in the order of
    // declaration and the number of bytes is taken from it.
    CellExtent _extent;
    std::vector<uint8_t> _weights;
    int _version;
};

/// The changes since `edition`, where the grid still has them, name every cell whose freedom differs between `then`
/// and `now`; and none has changed while the edition stays.
void ExpectChangesNamed(const JPSGrid& grid, uint64_t edition, const std::vector<bool>& then,
                        const std::vector<bool>& now) {
    // No value means that the grid no longer has the changes back to that edition, and then there
    // is nothing to check. More cells than necessary may be named, but a cell that gained or lost
    // its freedom may not be left out.
    const std::optional<std::span<const JPSGrid::WeightChange>> changes = grid.ChangesSince(edition);
    if (!changes)
        return;
    const CellExtent extent = grid.extent();
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y)
            if (const size_t index = extent.IndexOf({x, y}); then[index] != now[index])
                ASSERT_TRUE(std::ranges::any_of(*changes,
                                                [&](const JPSGrid::WeightChange& change) {
                                                    return change.cells.Contains({x, y});
                                                }))
                    << x << ' ' << y;
    if (edition == grid.edition())
        ASSERT_EQ(then, now);
}

/// Stamps and restamps of rectangles that overlap, stay, reach off the grid or cover none of it, with changes that a
/// byte wraps or does not see, leave every weight, count, flag and version as stamps of each cell do, and the changes
/// since each edition name every cell that gained or lost all weight. A footprint restamped in one pass ends as its
/// removal and addition by two stamps do, whatever else weighs on its cells.
TEST(GridTest, StampsAndRestampsDoWhatStampsOfEachCellDo) {
    struct Case {
        CellRect from;
        int fromWeight;
        CellRect to;
        int toWeight;
    };
    const CellRect five{{3, 3}, {7, 7}};
    const Case cases[] = {
        {five, 1, five, 1},                             // stays
        {five, 1, five, 20},                            // stops where it is
        {five, 1, {{4, 2}, {8, 6}}, 1},                 // one cell on each axis
        {five, 20, {{2, 4}, {6, 8}}, 1},                // and starts again
        {five, 1, {{10, 10}, {13, 12}}, 1},             // far off, and smaller
        {{{-2, 8}, {1, 12}}, 1, {{-1, 9}, {2, 13}}, 1}, // partly off the grid
        {{}, 0, five, 20},                              // nothing to take off
        {five, 20, {{20, 20}, {25, 25}}, 20},           // onto nothing
        {five, 256, five, 0},                           // changes that a byte does not see
    };
    Dice weights(5);
    for (int index = 0; index < std::ssize(cases); ++index) {
        const Case& c = cases[index];
        // The first grid takes the footprint off and puts it on in two stamps, the second in one
        // `Restamp`; `plain` is the measure for both. The versions must agree as well, so a
        // footprint of 25 cells that stays still counts as 50 changes.
        const Ref<JPSGrid> grids[2] = {OpenGrid({14, 14})->Clone(), OpenGrid({14, 14})->Clone()};
        PlainWeights plain(*grids[0]);
        // Other weights, some of them the footprint's own, and the footprint stamped where it was.
        for (int i = 0; i < 12; ++i) {
            // These weights may overlap the footprint, so a cell it leaves is not necessarily free
            // afterwards. A pair that begins in column 13 reaches off the grid.
            const Cell cell{weights.Below(14), weights.Below(14)};
            const CellRect cells{cell, cell + Cell{weights.Below(2), 0}};
            for (const Ref<JPSGrid>& grid : grids)
                grid->Stamp(cells, i % 3 ? 1 : 20);
            plain.Stamp(cells, i % 3 ? 1 : 20);
        }
        for (const Ref<JPSGrid>& grid : grids)
            grid->Stamp(c.from, c.fromWeight);
        plain.Stamp(c.from, c.fromWeight);
        const std::vector<bool> then = plain.FreeCells();
        // Editions and free cells are noted with the footprint already in place, so the changes
        // asked for later cover just its move.
        const uint64_t editions[2] = {grids[0]->edition(), grids[1]->edition()};

        grids[0]->Stamp(c.from, -c.fromWeight);
        grids[0]->Stamp(c.to, c.toWeight);
        grids[1]->Restamp(c.from, c.fromWeight, c.to, c.toWeight);
        plain.Stamp(c.from, -c.fromWeight);
        plain.Stamp(c.to, c.toWeight);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NO_FATAL_FAILURE(plain.Expect(*grids[i])) << index << ' ' << i;
            ASSERT_NO_FATAL_FAILURE(ExpectChangesNamed(*grids[i], editions[i], then, plain.FreeCells()))
                << index << ' ' << i;
        }
    }

    Dice dice(17);
    // The extents lie around the 64 bits of a word: 64 columns fill one exactly, while 65 rows
    // need a further word for a single bit.
    for (const CellExtent extent : {CellExtent{1, 1}, CellExtent{64, 3}, CellExtent{3, 65}, CellExtent{70, 66}}) {
        const Ref<JPSGrid> grid = OpenGrid(extent);
        PlainWeights plain(*grid);
        std::vector<std::pair<uint64_t, std::vector<bool>>> known;
        // The low corner may lie up to four cells before the grid or just past its end. The high
        // corner is between one cell before the low one and four after it, so a side has from 0 to
        // 5 cells and some rectangles are empty.
        const auto anyRect = [&] {
            const Cell low{dice.Below(extent.columns + 6) - 4, dice.Below(extent.rows + 6) - 4};
            return CellRect{low, low + Cell{dice.Below(6) - 1, dice.Below(6) - 1}};
        };
        const auto anyChange = [&] {
            // 0 and 256 leave a byte as it is, -255 acts like 1 and 300 like 44, so the free cells
            // must follow the byte and not the number passed in.
            const int changes[] = {1, 2, 20, -1, -20, 0, 256, -255, 300};
            return changes[dice.Below(std::ssize(changes))];
        };
        for (int step = 0; step < 1500; ++step) {
            // About one restamp in four stays where it is, and two in three keep their weight, so
            // that moves without a net effect turn up often.
            const CellRect from = anyRect(), to = dice.Below(4) ? anyRect() : from;
            const int fromChange = anyChange(), toChange = dice.Below(3) ? fromChange : anyChange();
            if (dice.Below(3)) {
                grid->Restamp(from, fromChange, to, toChange);
                plain.Stamp(from, -fromChange);
            } else {
                grid->Stamp(to, toChange);
            }
            // Both branches end by adding `toChange` to `to`; only a restamp has taken
            // `fromChange` off `from` before that.
            plain.Stamp(to, toChange);
            ASSERT_NO_FATAL_FAILURE(plain.Expect(*grid)) << step;

            // The comparison with the noted editions must come before the push, which moves `free`
            // away.
            std::vector<bool> free = plain.FreeCells();
            for (const auto& [edition, then] : known)
                ASSERT_NO_FATAL_FAILURE(ExpectChangesNamed(*grid, edition, then, free)) << step;
            // Every seventh step is noted and the latest twelve are kept, so changes are asked for
            // over spans of up to some eighty steps.
            if (step % 7 == 0)
                known.emplace_back(grid->edition(), std::move(free));
            if (known.size() > 12)
                known.erase(known.begin());
        }
    }
}

TEST(GridTest, LinesStopBeforeTheFirstBlockedCell) {
    const Ref<JPSGrid> grid = DrawnGrid({"........", ".#......", "....#..."});
    const DetNumber thin(1, 100);
    const auto centre = [&](int x, int y) { return grid->GridToVec(x, y); };

    // Halves go to the even row. The middle of the first line is at (1, 0.5) and that of the
    // second at (1, 1.5); if either went to row 1, it would meet the wall at (1, 1).
    EXPECT_TRUE(grid->LineWalkable(0, 0, 2, 1, thin, nullptr)) << "row 0.5 is row 0";
    EXPECT_TRUE(grid->LineWalkable(0, 1, 2, 2, thin, nullptr)) << "row 1.5 is row 2";
    // The line begins on the wall at (4, 0) and is walkable all the same: the cell of the start is
    // not tested.
    EXPECT_TRUE(grid->LineWalkable(4, 0, 5, 0, thin, nullptr));
    EXPECT_FALSE(grid->LineWalkable(0, 0, INT32_MAX, 0, thin, nullptr));
    EXPECT_EQ(grid->GetLineWalkable(centre(0, 0), centre(5, 0), thin, nullptr), centre(3, 0));
    // Five units are twenty cells, and the walk ends at the last column. It passes the wall at (4,
    // 0), since this method minds only the border of the grid.
    EXPECT_EQ(grid->GetLineInGrid(centre(0, 0), centre(0, 0) + DetVector3(5, 0, 0)), centre(7, 0));
    EXPECT_EQ(grid->FindJumpWalkable(centre(0, 0), centre(4, 0), thin, nullptr), centre(3, 0));
}

TEST(GridTest, AJumpTowardATargetFarOffTheGridLandsOnItsLastCellOnTheWay) {
    // Row 0 is at the bottom.
    const Ref<JPSGrid> grid = DrawnGrid({"......#.", "........", "......#."});
    const DetNumber thin(1, 100);
    const DetVector3 start = grid->GridToVec(1, 1);
    // A cell is 2,500 raw.
    const int64_t farthest = int64_t{INT32_MAX} * 2500, lowest = int64_t{INT32_MIN} * 2500;
    // The cells are tried from the target back toward the start, by steps cut to four decimals.
    // For the target in row 0 the change of one row over two billion steps is cut to 0, so it
    // comes in along row 0 and lands at (7, 0), beyond the wall at (6, 0). The diagonal upward
    // leaves the three rows after one step, hence (2, 2).
    for (const auto& [target, landing] : std::vector<std::pair<DetVector3, Cell>>{
             {grid->GridToVec(5, 1) + RawPoint(2500 * 5, 0), {7, 1}},
             {RawPoint(farthest, 3750), {7, 1}},
             {RawPoint(farthest, 1250), {7, 0}},
             {RawPoint(lowest, 3750), {0, 1}},
             {RawPoint(3750, farthest), {1, 2}},
             {RawPoint(farthest, farthest), {2, 2}},
             {RawPoint(lowest, lowest), {0, 0}},
             // The steps are cut to four decimals, so that one along x falls 214,748 cells short of the grid.
             {RawPoint(farthest, lowest), {1, 1}},
             // The target's cell wraps to (276447232, 0).
             {RawPoint(INT64_MAX, INT64_MIN), {7, 0}}}) {
        const DetVector3 reached = grid->FindJumpWalkable(start, target, thin, nullptr);
        EXPECT_EQ(grid->CellOf(reached), landing) << target.ToString();
    }
}

TEST(GridTest, AWalkWithMoreSamplesThanTenThousandthsStopsWhereEachSampleWould) {
    const ScopeExit restore([scale = JPSMgr::scale] { JPSMgr::scale = scale; });
    const Ref<JPSGrid> grid = DrawnGrid({"..........#.........", "....................", "...................."});
    // The walk as it is defined: sample k of n is the point k / n of the way.
    const auto sampled = [&](DetVector3 from, DetVector3 to, bool isWallStop) {
        const int64_t samples = Cell::Steps(grid->CellOf(from), grid->CellOf(to));
        DetVector3 passed = from;
        for (int64_t k = 1; k <= samples; ++k) {
            const DetVector3 at = DetVector3::Lerp(from, to, DetNumber(k, samples));
            if (const Cell cell = grid->CellOf(at);
                !grid->IsInRange(cell.x, cell.y) || (isWallStop && grid->IsWall(cell.x, cell.y)))
                return passed;
            passed = at;
        }
        return to;
    };
    // 3,000 units are 12,000 cells, more than the 10,000 different fractions there are, so
    // neighbouring samples can fall together. The last pair is just eight cells long and stays on
    // the grid, the ordinary case for comparison.
    const DetVector3 start = grid->GridToVec(2, 2), low = grid->GridToVec(1, 0);
    for (const auto& [from, to] :
         std::vector<std::pair<DetVector3, DetVector3>>{{start, start + DetVector3(3000, 0, 0)},
                                                        {start, start + DetVector3(3001, 0, -1)},
                                                        {start, start + DetVector3(-7, 0, -4000)},
                                                        {low, low + DetVector3(4000, 0, 1)},
                                                        {low, low + DetVector3(2, 0, 0)}}) {
        EXPECT_EQ(grid->GetLineWalkable(from, to, DetNumber(1, 100), nullptr), sampled(from, to, true))
            << to.ToString();
        EXPECT_EQ(grid->GetLineInGrid(from, to), sampled(from, to, false)) << to.ToString();
    }

    // With cells far smaller than a raw unit, a step of one raw unit crosses two billion cells whose numbers do not fit
    // an int and come back onto the grid: every sample before the last is the start.
    JPSMgr::scale = DetNumber::FromRaw(INT64_MAX);
    const DetVector3 corner = grid->GridToVec(0, 0);
    for (const DetVector3 to : {corner + DetVector3(1, 0, 0, true), corner + DetVector3(0, 0, 1, true)}) {
        // The number of steps is checked so that the case is known to be as long as intended.
        // `sampled` is not used here, as it would go round once for each of them.
        EXPECT_GT(Cell::Steps(grid->CellOf(corner), grid->CellOf(to)), 1'000'000'000);
        EXPECT_EQ(grid->GetLineInGrid(corner, to), corner);
        EXPECT_EQ(grid->GetLineWalkable(corner, to, {}, nullptr), corner);
    }
}

TEST(GridTest, TheNearestCellIsInTheFirstRingUnlessItsLastCandidateWins) {
    const Ref<JPSGrid> grid = OpenGrid({21, 21});
    grid->Stamp({{9, 9}, {11, 11}}, 20);
    const auto nearest = [&](Cell refer, DetNumber range) {
        DetVector3 pos;
        grid->NearestWalkablePosition(grid->GridToVec(10, 10), grid->GridToVec(refer.x, refer.y), pos, range, {},
                                      nullptr);
        return grid->CellOf(pos);
    };
    // The stamp covers the start and the ring around it, so the nearest free cell toward the
    // reference is two cells off. That is 0.5 units, which a range of 0.5 does not reach, and the
    // answer is then the cell of the start.
    EXPECT_EQ(nearest({20, 10}, DetNumber(10)), (Cell{12, 10}));
    EXPECT_EQ(nearest({20, 10}, DetNumber::half()), (Cell{10, 10}));
    // This frees (9, 9), the one open cell next to the start. Even so, both references below are
    // answered from the second ring, which is the exception in the test's name.
    grid->RemDynamic(9, 9, 20);
    EXPECT_EQ(nearest({8, 9}, DetNumber(10)), (Cell{8, 10}));
    EXPECT_EQ(nearest({8, 8}, DetNumber(10)), (Cell{9, 8}));

    // Now no cell is free, and the range is far larger than the grid. The search must still come
    // to an end and give back the start.
    grid->Stamp({{0, 0}, {20, 20}}, 1);
    EXPECT_EQ(nearest({0, 0}, DetNumber(100'000'000)), (Cell{10, 10}));
}

TEST(GridTest, UtilitiesFollowTheirFormulas) {
    EXPECT_EQ(JPSUtil::CalcRange(DetNumber(24, 100)), 1);
    EXPECT_EQ(JPSUtil::CalcWidth(DetNumber(3, 10)), 4);
    for (const auto& [f, limit] : {std::pair(10, 32), {24, 36}, {100, 115}})
        EXPECT_EQ(JPSUtil::CalcFLimit(DetNumber(f)), DetNumber(limit));
    EXPECT_FALSE(JPSUtil::InSamePos({}, {})) << "there is no map";

    const Ref<JPSAgent> from = New<JPSAgent>(), to = New<JPSAgent>();
    // The raw numbers are compared so that the fourth decimal counts: 600 is 0.06 and 3,002 is
    // 0.3002.
    EXPECT_EQ(JPSDefine::forceBetweenTwo(from, to).numer(), 600);
    to->weight = DetNumber(3);
    EXPECT_EQ(JPSDefine::forceBetweenTwo(from, to).numer(), 3002);
}

} // namespace
} // namespace Vesk::Testing
