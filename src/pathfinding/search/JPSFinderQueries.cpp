/*
 * Answers questions put in world positions, by turning them into cells for the finder's search or
 * by handing them to the fence grid with this walker's radius. Positions become cells through the
 * dynamic grid, `Search` leaves its nodes in `_cellPath`, and costs, targets and tightened paths
 * are read from there. Each such query therefore overwrites the last search. Tightening a path
 * also relies on the fence grid's line tests.
 */
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSUtil.h"
#include "pathfinding/search/JPSFinder.h"

namespace Vesk {
namespace {

/// The grid's wall tests take the finder that asks, though they do not consult it, and a patch of them may.
Ref<JPSFinder> Asking(const JPSFinder* finder) {
    return const_cast<JPSFinder*>(finder);
}

} // namespace

bool JPSFinder::IsOnGrid(DetVector3 pos, int& x, int& y) const {
    // Zeroed first, so that the outputs are defined even without a grid.
    x = y = 0;
    return _grid && _grid->IsOnGrid(pos, x, y);
}

bool JPSFinder::IsOnGrid(DetVector3 pos) const {
    return _grid && _grid->IsOnGrid(pos);
}

DetVector3 JPSFinder::GridToVec(int x, int y) const {
    return _grid->GridToVec(x, y);
}

bool JPSFinder::MyWalkable(DetVector3 pos) const {
    int x, y;
    // `IsOnGrid` must come first, since it fills in the cell that the second test reads.
    return IsOnGrid(pos, x, y) && MyWalkable(x, y, true);
}

// Keeps two failures apart: an empty result means that no search ran and `_cellPath` is stale,
// while false means that the path stops short of `to`.
std::optional<bool> JPSFinder::SearchBetween(DetVector3 from, DetVector3 to) {
    if (!IsOnGrid(from) || !IsOnGrid(to))
        return std::nullopt;
    return Search(_grid->CellOf(from), _grid->CellOf(to), JPSDefine::bigNum);
}

DetNumber JPSFinder::CalcF(DetVector3 from, DetVector3 to) {
    // Tests whether a search ran, not whether it arrived, so a path that falls short still gives
    // its cost up to its last node.
    return SearchBetween(from, to).has_value() ? _cellPath.back().cost : JPSDefine::bigNum;
}

DetNumber JPSFinder::CalcDis(DetVector3 from, DetVector3 to) {
    // `scale` is the number of cells to a world unit: at 2, a cost of 10 cells gives 5 units.
    return SearchBetween(from, to).has_value() ? _cellPath.back().cost / JPSMgr::scale : JPSDefine::bigNum;
}

bool JPSFinder::CanReach(DetVector3 from, DetVector3 to) {
    return SearchBetween(from, to).value_or(false);
}

DetVector3 JPSFinder::FindTargetDest(DetVector3 pos, DetVector3 destination, const Ref<JPSFinder>& referFinder,
                                     DetNumber& f) {
    f = DetNumber::zero();
    // Kept because `pos` is moved to a walkable place below, while a target off this grid must
    // give back the caller's own point.
    const DetVector3 origin = pos;
    if (!IsOnGrid(pos) || !IsOnGrid(destination))
        return pos;
    referFinder->NearestWalkablePosition(pos, pos, JPSDefine::findRange, pos);
    referFinder->NearestWalkablePosition(destination, destination, JPSDefine::findRange, destination);

    // The other finder's grids may reach beyond this one's, and its path with them. A point to head for off this
    // grid is answered as a destination off it is.
    const auto headFor = [&](Cell target, DetNumber cost) {
        if (!_grid->extent().Contains(target))
            return origin;
        f = cost;
        return CentreOf(target);
    };
    Cell cell = _grid->CellOf(pos);
    Cell lastFree = _grid->CellOf(destination);
    // The result is ignored, since a path that falls short still gives a direction to head in.
    referFinder->Search(cell, lastFree, JPSDefine::bigNum);

    int steps = 0;
    bool wasBlocked = false;
    for (const SearchTree::Node& node : referFinder->cellPath())
        for (int legSteps = 1; cell != node.cell; ++legSteps) {
            // Nodes are only the corners of the path, so the cells between them are walked one by
            // one to test each for other walkers.
            cell = cell + Cell::StepToward(cell, node.cell);
            ++steps;
            if (InOtherStacle(cell.x, cell.y))
                wasBlocked = true;
            else if (wasBlocked || steps > JPSDefine::freeWalkStep)
                return headFor(cell, legSteps + node.cost);
            else
                lastFree = cell;
        }
    // Here the path ended before a free cell followed a blocked one. The answer is the last free
    // cell passed, or the destination's cell if none was, with the cost of the whole path.
    return headFor(lastFree, referFinder->cellPath().back().cost);
}

// Gives an index of at least 1, so callers may read the node before it, or the path's size when
// every node tested is in sight. If node 1 can be seen from `from` and node 2 cannot, it gives 2.
size_t JPSFinder::FirstNodeOutOfSight(DetVector3 from) {
    const bool skipsOwnCell = JPSDefine::newPathing && JPSDefine::pathVersion == 2;
    for (size_t i = 1; i < _cellPath.size(); ++i) {
        if (skipsOwnCell && JPSUtil::InSamePos(from, CentreOf(_cellPath[i - 1].cell)))
            continue;
        // The line query gives the point it gets to, so a node is in sight when that point is the
        // node itself.
        if (const DetVector3 point = CentreOf(_cellPath[i].cell);
            !JPSUtil::InSamePos(GetLineWalkableSmall(from, point), point))
            return i;
    }
    return _cellPath.size();
}

bool JPSFinder::FindPath(int startX, int startY, DetVector3 from, DetVector3 dest, std::vector<DetVector3>& line,
                         DetNumber fLimit) {
    if (!IsOnGrid(dest))
        return false;
    Cell anchor{startX, startY};
    const bool isReached = Search(anchor, _grid->CellOf(dest), fLimit);
    // Cleared only after the range test, which must leave the caller's line untouched.
    line.clear();

    const Ref self(this);
    const size_t firstHidden = FirstNodeOutOfSight(from);
    // Keeps a node only where the next one is hidden from the last one kept. With nodes 0 to 4, if
    // 2 is hidden from `from` and 4 from node 1, the line gets nodes 1 and 3. The first hidden
    // node skips the grid's test, because it was judged from the exact position rather than from
    // the centre of the start cell.
    for (size_t i = firstHidden; i < _cellPath.size(); ++i)
        if (const Cell cell = _cellPath[i].cell;
            i == firstHidden || !_fenceGrid->LineWalkableSmall(anchor.x, anchor.y, cell.x, cell.y, _radius, self)) {
            anchor = _cellPath[i - 1].cell;
            line.push_back(CentreOf(anchor));
        }

    const DetVector3 last = CentreOf(_cellPath.back().cell);
    const bool endsOnDest = isReached && JPSUtil::InSamePos(dest, last);
    // The centre of the last cell is left out when `dest` can be reached straight from the last
    // turn, which saves a needless bend.
    if (!endsOnDest || !JPSUtil::InSamePos(GetLineWalkableSmall(CentreOf(anchor), dest), dest))
        line.push_back(last);
    if (endsOnDest)
        line.push_back(dest);
    return isReached;
}

bool JPSFinder::NearestWalkablePosition(DetVector3 center, DetVector3 refer, DetNumber range, DetVector3& pos) {
    // `center` is a copy, so a caller may pass one variable as both `center` and `pos`, as
    // `FindTargetDest` does.
    pos = center;
    return _fenceGrid && _fenceGrid->NearestWalkablePosition(center, refer, pos, range, _radius, this);
}

bool JPSFinder::NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                                DetVector3& pos) const {
    pos = center;
    return _fenceGrid && _fenceGrid->NearestWalkablePosition(center, refer, pos, range, _radius, nullptr);
}

DetVector3 JPSFinder::GetLineWalkable(DetVector3 from, DetVector3 to) {
    return _fenceGrid ? _fenceGrid->GetLineWalkable(from, to, _radius, this) : from;
}

DetVector3 JPSFinder::GetLineWalkableSmall(DetVector3 from, DetVector3 to) {
    return _fenceGrid ? _fenceGrid->GetLineWalkableSmall(from, to, _radius, this) : from;
}

DetVector3 JPSFinder::FindJumpWalkable(DetVector3 from, DetVector3 to) {
    return _fenceGrid ? _fenceGrid->FindJumpWalkable(from, to, _radius, this) : from;
}

DetVector3 JPSFinder::GetLineInGrid(DetVector3 from, DetVector3 to) const {
    return _fenceGrid ? _fenceGrid->GetLineInGrid(from, to) : from;
}

DetVector3 JPSFinder::GetAvoidWalkable(DetVector3 from, DetVector3 to, Ref<JPSAgent>& agent, bool cross) {
    // Cleared first, so that without a fence grid the caller is not left with an earlier agent.
    agent = nullptr;
    return _fenceGrid ? _fenceGrid->GetAvoidWalkable(from, to, _radius, this, agent, cross) : from;
}

bool JPSFinder::AgainstWall(DetVector3 pos, DetVector3& outVec) const {
    outVec = DetVector3::zero();
    int x, y;
    // The cell is found on the dynamic grid but looked up in the fence grid, so both must number
    // their cells alike.
    return IsOnGrid(pos, x, y) && _fenceGrid && _fenceGrid->AgainstWall(x, y, Asking(this), _radius, outVec);
}

bool JPSFinder::AgainstWall_OLD(DetVector3 pos, DetVector3& outVec) const {
    outVec = DetVector3::zero();
    int x, y;
    return IsOnGrid(pos, x, y) && _fenceGrid && _fenceGrid->AgainstWall_OLD(x, y, Asking(this), _radius, outVec);
}

bool JPSFinder::BetweenWall(DetVector3 pos, bool& updown, bool& leftright) const {
    updown = leftright = false;
    int x, y;
    return IsOnGrid(pos, x, y) && _fenceGrid && _fenceGrid->BetweenWall(x, y, _radius, updown, leftright);
}

} // namespace Vesk
