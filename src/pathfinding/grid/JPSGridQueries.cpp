#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/fixed/DetLog.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSGrid.h"
#include "pathfinding/grid/JPSUtil.h"
#include "pathfinding/search/JPSFinder.h"
#include "platform/object/CodePatch.h"

#include <optional>

namespace Vesk {
namespace {

/// Single precision, with halves going to the even cell: peers' lines cross the same cells only that way.
template <class Test>
bool AllCellsOfLine(Cell from, Cell to, Test passes) {
    const auto length = static_cast<float>(Cell::Steps(from, to));
    if (length == 0)
        return true;
    const float stepX = static_cast<float>(int64_t{to.x} - from.x) / length;
    const float stepY = static_cast<float>(int64_t{to.y} - from.y) / length;
    for (int d = 1; static_cast<float>(d) <= length; ++d)
        if (!passes(Cell{Mathf::RoundToInt(stepX * static_cast<float>(d) + static_cast<float>(from.x)),
                         Mathf::RoundToInt(stepY * static_cast<float>(d) + static_cast<float>(from.y))}))
            return false;
    return true;
}

} // namespace

bool JPSGrid::IsWall(int x, int y) const {
    return IsInRange(x, y) && WallAt({x, y});
}

bool JPSGrid::WalkableWidth(int x, int y, DetNumber radius) const {
    return IsInRange(x, y) && radius * radius <= ClearanceAt({x, y});
}

bool JPSGrid::NearWall(int x, int y, DetNumber radius) const {
    const DetNumber reach = radius + JPSDefine::nearWallDis;
    return WalkableWidth(x, y, radius) && ClearanceAt({x, y}) <= reach * reach;
}

bool JPSGrid::BetweenWall(int x, int y, DetNumber radius, bool& updown, bool& leftright) const {
    updown = leftright = false;
    if (!IsInRange(x, y) || WallAt({x, y}))
        return false;

    const int range = JPSUtil::CalcRange(radius);
    const auto meetsWall = [&](int dir) {
        Cell cell = Cell{x, y} + Compass::Steps[dir];
        for (int k = 1; k < range && _extent.Contains(cell); ++k, cell = cell + Compass::Steps[dir])
            if (WallAt(cell))
                return true;
        return false;
    };
    leftright = meetsWall(Compass::West) && meetsWall(Compass::East);
    updown = meetsWall(Compass::South) && meetsWall(Compass::North);
    return updown || leftright;
}

bool JPSGrid::IsRoomier(Cell candidate, Cell than, DetVector3& centre) const {
    if (!_extent.Contains(candidate) || ClearanceAt(candidate) <= ClearanceAt(than))
        return false;
    centre = GridToVec(candidate.x, candidate.y);
    return true;
}

bool JPSGrid::AgainstWall(int x, int y, const Ref<JPSFinder>&, DetNumber radius, DetVector3& outVec) const {
    outVec = DetVector3::zero();
    if (!IsInRange(x, y) || WalkableWidth(x, y, radius))
        return false;
    for (int ring = 1; ring < JPSDefine::againstWallSelect && ring <= _width + _height; ++ring)
        for (int dx = 0, dy = ring; dy >= 0; ++dx, --dy)
            for (const Cell offset : {Cell{dx, dy}, Cell{dx, -dy}, Cell{-dx, dy}, Cell{-dx, -dy}})
                if (IsRoomier(Cell{x, y} + offset, {x, y}, outVec))
                    return true;
    return false;
}

bool JPSGrid::AgainstWall_OLD(int x, int y, const Ref<JPSFinder>&, DetNumber radius, DetVector3& outVec) const {
    outVec = DetVector3::zero();
    if (!IsInRange(x, y) || WalkableWidth(x, y, radius))
        return false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (IsRoomier({x + dx, y + dy}, {x, y}, outVec))
                return true;
    return false;
}

bool JPSGrid::Walkable(int x, int y, DetNumber radius, bool debug) const {
    if (!IsInRange(x, y))
        return false;
    const bool fits = radius * radius <= ClearanceAt({x, y});
    const bool isFree = WeightAt({x, y}) == 0;
    if (debug)
        DetLog::Warning(std::string("radius check is ") + (fits ? "True" : "False") + ", dynamic check is " +
                        (isFree ? "True" : "False"));
    return fits && isFree;
}

bool JPSGrid::Walkable2(int x, int y, DetNumber radius, bool debug) const {
    return Walkable(x, y, radius - 1 / JPSMgr::scale, debug);
}

bool JPSGrid::Walkabledynamic(int x, int y) const {
    return IsInRange(x, y) && WeightAt({x, y}) == 0;
}

bool JPSGrid::MyWalkable(int x, int y, const Ref<JPSFinder>& finder, DetNumber radius) const {
    return WalkableWidth(x, y, radius) && MyWalkabledynamic(x, y, finder, radius);
}

bool JPSGrid::MyWalkabledynamic(int x, int y, const Ref<JPSFinder>& finder, DetNumber radius) const {
    return IsInRange(x, y) && !IsOtherStacle(x, y, finder, radius);
}

bool JPSGrid::IsOtherStacle(int x, int y, const Ref<JPSFinder>& finder, DetNumber) const {
    return IsInRange(x, y) && WeightAt({x, y}) != 0 && !finder->InMyStacle(x, y, WeightAt({x, y}));
}

bool JPSGrid::InMyStacle(int x, int y, const Ref<JPSFinder>& finder, float) const {
    return IsOtherStacle(x, y, finder, DetNumber::zero());
}

bool JPSGrid::SmallStacle(int x, int y, DetNumber radius) const {
    return WalkableWidth(x, y, radius) && WeightAt({x, y}) < JPSAgent::bigWeight;
}

JPSGrid::CellTest JPSGrid::WalkableFinder(DetNumber radius, const JPSFinder* finder) const {
    // A finder's `CanStandOn` is its `MyWalkable` without the call, for as long as no patch has replaced that.
    static const RedirectionWatch cellTestStandsIn = {
        CodePatch::CodeOf(static_cast<bool (JPSFinder::*)(int, int, bool) const>(&JPSFinder::MyWalkable)),
    };
    return {this, finder, radius, finder && !cellTestStandsIn.IsAnyRedirected()};
}

bool JPSGrid::CellTest::operator()(Cell cell) const {
    if (isInline)
        return finder->CanStandOn(cell);
    return finder ? finder->MyWalkable(cell.x, cell.y, true) : grid->Walkable(cell.x, cell.y, radius);
}

bool JPSGrid::LineWalkable(int x1, int y1, int x2, int y2, DetNumber radius, const Ref<JPSFinder>& finder) const {
    return AllCellsOfLine({x1, y1}, {x2, y2}, WalkableFinder(radius, finder.get()));
}

bool JPSGrid::LineWalkableSmall(int x1, int y1, int x2, int y2, DetNumber, const Ref<JPSFinder>& finder) const {
    // Without a finder the line fails at its first cell, where the finder is asked.
    const CellTest isWalkable = WalkableFinder(DetNumber::zero(), finder.get());
    return AllCellsOfLine({x1, y1}, {x2, y2}, [&](Cell cell) {
        static_cast<void>(*finder);
        return isWalkable(cell);
    });
}

template <class Test>
DetVector3 JPSGrid::WalkSegment(DetVector3 from, DetVector3 to, Test mayEnter) const {
    const Cell first = CellOf(from);
    if (!_extent.Contains(first))
        return from;
    const int64_t samples = Cell::Steps(first, CellOf(to));
    // Sample k is `DetVector3::Lerp(from, to, DetNumber(k, samples))`. Its fraction, k ten-thousandths over the count
    // of samples, goes from one sample to the next by a quotient and a remainder, where each sample took a division.
    // A sample's height bears on no cell, and is worked out only for a test that asks for the sample and for the
    // sample that is given back.
    const DetVector3 span = to - from;
    const auto sampleAt = [&](DetNumber fraction) { return from + span * fraction; };
    const int64_t step = DetNumber::denom() / std::max<int64_t>(samples, 1);
    const int64_t stepRest = DetNumber::denom() % std::max<int64_t>(samples, 1);
    int64_t fraction = 0, rest = 0;
    for (int64_t k = 1; k <= samples; ++k) {
        const DetNumber passed = DetNumber::FromRaw(fraction);
        fraction += step;
        rest += stepRest;
        if (rest >= samples) {
            rest -= samples;
            ++fraction;
        }
        const DetNumber at = DetNumber::FromRaw(fraction);
        const Cell cell = CellOf({from.x + span.x * at, DetNumber::zero(), from.z + span.z * at});
        if (!_extent.Contains(cell) || !mayEnter(cell, [&] { return sampleAt(at); }))
            return k == 1 ? from : sampleAt(passed);
        // With more samples than ten-thousandths, runs of them share a fraction and so a sample, which passes again.
        // A cell that does not fit an int can put billions of samples on the walk, so each run is passed in one.
        if (samples > DetNumber::denom()) {
            k = ((fraction + 1) * samples - 1) / DetNumber::denom();
            rest = k * DetNumber::denom() % samples;
        }
    }
    return to;
}

DetVector3 JPSGrid::GetLineInGrid(DetVector3 from, DetVector3 to) const {
    return WalkSegment(from, to, [](Cell, auto&&) { return true; });
}

DetVector3 JPSGrid::GetLineWalkable(DetVector3 from, DetVector3 to, DetNumber radius,
                                    const Ref<JPSFinder>& finder) const {
    const CellTest isWalkable = WalkableFinder(radius, finder.get());
    return WalkSegment(from, to, [&](Cell cell, auto&&) { return isWalkable(cell); });
}

DetVector3 JPSGrid::GetLineWalkableSmall(DetVector3 from, DetVector3 to, DetNumber,
                                         const Ref<JPSFinder>& finder) const {
    const JPSFinder& walker = *finder;
    // On the walker's own grid a sample's cell is the one that the walk has found already, and the walker can stand
    // there as `MyWalkable` would say, for the position and so for its cell, unless a patch has replaced either.
    static const RedirectionWatch sampleTestStandsIn = {
        CodePatch::CodeOf(static_cast<bool (JPSFinder::*)(DetVector3) const>(&JPSFinder::MyWalkable)),
        CodePatch::CodeOf(static_cast<bool (JPSFinder::*)(int, int, bool) const>(&JPSFinder::MyWalkable)),
    };
    if (walker.grid().get() == this && !sampleTestStandsIn.IsAnyRedirected())
        return WalkSegment(from, to, [&](Cell cell, auto&&) { return walker.CanStandOn(cell); });
    return WalkSegment(from, to, [&](Cell, auto&& sample) { return walker.MyWalkable(sample()); });
}

DetVector3 JPSGrid::GetAvoidWalkable(DetVector3 from, DetVector3 to, DetNumber, const Ref<JPSFinder>& finder,
                                     Ref<JPSAgent>& agent, bool) const {
    agent = nullptr;
    return WalkSegment(from, to, [&](Cell cell, auto&&) {
        const int mark = GetAvoid(cell.x, cell.y);
        if (mark < 0 || mark == finder->uid())
            return true;
        if (mark < std::ssize(_jPSAgents))
            agent = _jPSAgents[mark];
        return false;
    });
}

DetVector3 JPSGrid::FindJumpWalkable(DetVector3 from, DetVector3 to, DetNumber radius,
                                     const Ref<JPSFinder>& finder) const {
    const Cell start = CellOf(from), target = CellOf(to);
    if (!_extent.Contains(start))
        return from;
    const int64_t steps = Cell::Steps(start, target);
    const DetNumber stepX(int64_t{start.x} - target.x, steps), stepY(int64_t{start.y} - target.y, steps);
    const CellTest isWalkable = WalkableFinder(radius, finder.get());
    const auto cellAt = [&](int64_t i) {
        return Cell{DetNumber::Floor(target.x + stepX * i), DetNumber::Floor(target.y + stepY * i)};
    };
    // A target far off the grid puts billions of cells before the first that any test can pass: one that lies on
    // this grid or the finder's. The walk runs straight back toward the start, which lies on this grid, without
    // passing it, so once a cell lies in the rectangle of both grids every later one does, and the first is found by
    // halving.
    CellExtent reach = _extent;
    if (const JPSGrid* walkersGrid = finder ? finder->grid().get() : nullptr)
        reach = {std::max(reach.columns, walkersGrid->_extent.columns),
                 std::max(reach.rows, walkersGrid->_extent.rows)};
    int64_t first = 0;
    for (int64_t last = steps; first < last;)
        if (const int64_t middle = first + (last - first) / 2; reach.Contains(cellAt(middle)))
            last = middle;
        else
            first = middle + 1;
    for (int64_t i = first; i < steps; ++i)
        if (const Cell cell = cellAt(i); isWalkable(cell))
            return GridToVec(cell.x, cell.y);
    return from;
}

bool JPSGrid::NearestWalkablePosition(DetVector3 center, DetVector3 refer, DetVector3& pos, DetNumber range,
                                      DetNumber radius, const Ref<JPSFinder>& finder) const {
    pos = center;
    const Cell middle = CellOf(center);
    if (!_extent.Contains(middle))
        return false;
    const Cell reference = IsOnGrid(refer) ? CellOf(refer) : middle;

    std::optional<Cell> best;
    int64_t bestDistance = INT64_MAX;
    const CellTest isWalkable = WalkableFinder(radius, finder.get());
    const auto offer = [&](Cell offset) {
        const Cell cell = middle + offset;
        const int64_t dx = cell.x - reference.x, dy = cell.y - reference.y;
        if (dx * dx + dy * dy >= bestDistance || !isWalkable(cell))
            return false;
        best = cell;
        bestDistance = dx * dx + dy * dy;
        return true;
    };

    offer({0, 0});
    // Only when a ring's very last candidate wins is another ring searched, as on peers.
    bool lastWon = false;
    const DetNumber limit = range * JPSMgr::scale;
    for (int ring = 1; (!best || lastWon) && DetNumber(ring) < limit && ring <= _width + _height; ++ring) {
        for (const Cell tip : {Cell{0, ring}, Cell{0, -ring}, Cell{ring, 0}, Cell{-ring, 0}})
            lastWon = offer(tip);
        for (int dx = 1, dy = ring - 1; dy > 0; ++dx, --dy)
            for (const Cell offset : {Cell{dx, dy}, Cell{dx, -dy}, Cell{-dx, dy}, Cell{-dx, -dy}})
                lastWon = offer(offset);
    }

    if (best)
        pos = GridToVec(best->x, best->y);
    return best.has_value();
}

void JPSGrid::GetNearestWalkable(DetVector3 pos, DetNumber radius, int& x, int& y, DetNumber calcLen) const {
    const Cell cell = CellOf(pos);
    x = std::clamp(cell.x, 0, _width);
    y = std::clamp(cell.y, 0, _height);
    const int rings = std::min({DetNumber::Ceil(calcLen * JPSMgr::scale), x, _width - x, y, _height - y});
    for (int ring = 0; ring <= rings; ++ring)
        for (int dx = 0, dy = ring; dy >= 0; ++dx, --dy)
            for (const Cell offset : {Cell{dx, dy}, Cell{-dx, dy}, Cell{dx, -dy}, Cell{-dx, -dy}})
                if (Walkable(x + offset.x, y + offset.y, radius)) {
                    x += offset.x;
                    y += offset.y;
                    return;
                }
}

} // namespace Vesk
