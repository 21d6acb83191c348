#include "pathfinding/search/OnlineRules.h"

#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/search/JPSFinder.h"

#include <bit>

namespace Vesk {

using namespace Compass;

namespace {

int StepsBelow(DetNumber limit, DetNumber cost) {
    return limit <= cost
               ? 0
               : static_cast<int>(std::min<int64_t>((limit.numer() - cost.numer() - 1) / DetNumber::denom(), 1 << 30));
}

/// What a straight scan looks at: the walkable cells of its line and of the two beside it.
struct Corridor {
    const uint64_t* left;
    const uint64_t* middle;
    const uint64_t* right;
};

/// The cells of a word of a line at which a scan in the direction of `Sign` along the line must stop to look.
template <int Sign>
uint64_t StopsIn(Corridor corridor, int word) {
    const auto ahead = [&](const uint64_t* line) {
        return Sign > 0 ? line[word] >> 1 | line[word + 1] << 63 : line[word] << 1 | line[word - 1] >> 63;
    };
    return ~(corridor.middle[word] & ahead(corridor.middle)) | (ahead(corridor.left) & ~corridor.left[word]) |
           (ahead(corridor.right) & ~corridor.right[word]);
}

/// The first position from `from` on at which a scan might end: a stop, or a claimed cell. The edge of the grid is
/// always one.
template <int Sign>
int NextEvent(const uint64_t* stops, const uint64_t* claims, int from) {
    int word = from >> 6;
    uint64_t events =
        (stops[word] | claims[word]) & (Sign > 0 ? ~uint64_t{0} << (from & 63) : ~uint64_t{0} >> (63 - (from & 63)));
    while (events == 0) {
        word += Sign;
        events = stops[word] | claims[word];
    }
    return word * 64 + (Sign > 0 ? std::countr_zero(events) : 63 - std::countl_zero(events));
}

} // namespace

OnlineRules::OnlineRules(const JPSFinder& finder, SearchTree& tree, DetNumber fLimit)
    : _finder(finder), _tree(tree), _roomyCells(finder._fenceGrid->CellsWithClearance(finder._clearance)),
      _unweightedCells(finder._grid->unweightedCells()), _fLimit(fLimit),
      // Both are usually the same agent's, and one set of cells then serves the whole search.
      _nearCost(finder.Walker(true) == finder.Walker(false) ? DetNumber::zero() : JPSDefine::overDistance),
      _nearest{.distance = Cell::Manhattan(tree.start(), tree.dest())} {
    PrepareWalkable(false);
    if (_nearCost != DetNumber::zero())
        PrepareWalkable(true);
    for (const bool isNear : {false, true}) {
        WalkableCells& cells = _scratch.walkable[_nearCost != DetNumber::zero() && isNear];
        _walkable[isNear][static_cast<int>(LineKind::Row)] = cells.rows.View().base;
        _walkable[isNear][static_cast<int>(LineKind::Column)] = cells.columns.View().base;
        for (int index = 0; index < std::ssize(cells.stops); ++index) {
            _stops[isNear][index] = cells.stops[index].View().base;
            _hasStops[isNear][index] = cells.hasStops[index].data();
        }
        _strides[static_cast<int>(LineKind::Row)] = cells.rows.View().stride;
        _strides[static_cast<int>(LineKind::Column)] = cells.columns.View().stride;
    }
    for (int dir = 0; dir < std::ssize(_claims); ++dir) {
        _claims[dir] = _scratch.ClaimsOf(dir).View().base;
        _claimed[dir][0] = INT32_MAX;
        _claimed[dir][1] = INT32_MIN;
    }
}

OnlineRules::~OnlineRules() {
    for (int dir = 0; dir < std::ssize(_claims); ++dir) {
        const int* const range = _claimed[dir];
        const int lines = SearchScratch::KindOf(dir) == LineKind::Row ? _extent.rows : _extent.columns;
        if (const int low = std::max(range[0], 0), high = std::min(range[1], lines - 1); low <= high)
            _scratch.ClaimsOf(dir).NoteWritten(low, high);
    }
}

void OnlineRules::PrepareWalkable(bool isNear) {
    const CellExtent extent = _scratch.extent;
    const JPSAgent* const walker = _finder.Walker(isNear);
    const CellRect own = walker ? walker->footprint().ClippedTo(extent) : CellRect{};
    const bool hasOwn = own.low.x <= own.high.x && own.low.y <= own.high.y;
    const SearchScratch::WalkableKey key{_finder._grid->edition(), _finder._fenceGrid->edition(), _finder._clearance,
                                         extent};
    SearchScratch::WalkableKey& known = _scratch.walkableKeys[isNear];
    if (!hasOwn && known == key)
        return;

    WalkableCells& cells = _scratch.walkable[isNear];
    for (const LineKind kind : {LineKind::Row, LineKind::Column}) {
        const bool isRow = kind == LineKind::Row;
        const int lines = isRow ? extent.rows : extent.columns;
        PaddedLines& padded = isRow ? cells.rows : cells.columns;
        padded.Reset(lines, isRow ? extent.columns : extent.rows);
        for (int index = 0; index < lines; ++index) {
            const uint64_t* const roomy = _roomyCells.Line(kind, index);
            const uint64_t* const unweighted = _unweightedCells.Line(kind, index);
            uint64_t* const line = padded.Line(index);
            for (int word = 0; word < padded.words(); ++word)
                line[word] = roomy[word] & unweighted[word];
        }
    }
    for (int x = own.low.x; x <= own.high.x; ++x)
        for (int y = own.low.y; y <= own.high.y; ++y)
            if (_finder.CanStandOn({x, y}, isNear)) {
                PaddedLines::Set(cells.rows.Line(y), x);
                PaddedLines::Set(cells.columns.Line(x), y);
            }
    for (const int dir : {North, East, South, West}) {
        const bool isRow = SearchScratch::KindOf(dir) == LineKind::Row;
        const int lines = isRow ? extent.rows : extent.columns;
        cells.stops[WalkableCells::StopsIndex(dir)].Reset(lines, isRow ? extent.columns : extent.rows);
        cells.hasStops[WalkableCells::StopsIndex(dir)].assign(lines, false);
    }
    known = hasOwn ? SearchScratch::WalkableKey{} : key;
}

inline void OnlineRules::FindNearest(Cell cell, int dir, Origin origin) {
    if (const int64_t distance = Cell::Manhattan(cell, _tree.dest()); distance < _nearest.distance)
        _nearest = {distance, cell, dir, _root, origin};
}

int OnlineRules::MakeNearestNode() {
    if (_nearest.parent == SearchTree::NoNode)
        return SearchTree::StartNode;
    const auto [turn, diagonalDir] = _nearest.origin;
    const int parent = diagonalDir == None ? _nearest.parent : _tree.Extend(turn, diagonalDir, _nearest.parent);
    return _tree.Extend(_nearest.cell, _nearest.dir, parent);
}

void OnlineRules::FindJumpPoint(int root) {
    _root = root;
    _affordableSteps = StepsBelow(_fLimit, _tree[root].cost);
    _nearSteps = StepsBelow(_nearCost, _tree[root].cost);

    const bool hasNear = _nearCost != DetNumber::zero();
    if (const int dir = _tree[root].dir; dir == None) {
        for (const int first : {North, East, South, West, NorthWest, NorthEast, SouthEast, SouthWest})
            if ((hasNear ? Scan<true>(first) : Scan<false>(first)) && _tree.destNode() != SearchTree::NoNode)
                return;
    } else {
        WithDirection(dir, [&](auto constant) {
            constexpr int RootDir = decltype(constant)::value;
            hasNear ? ScanAlong<RootDir, true>() : ScanAlong<RootDir, false>();
        });
    }
}

template <bool HasNear>
bool OnlineRules::Scan(int dir) {
    return WithDirection(dir, [&](auto constant) { return Scan<decltype(constant)::value, HasNear>(); });
}

template <int Dir, bool HasNear>
bool OnlineRules::Scan() {
    if constexpr (IsDiagonal(Dir))
        return FindDiagonalPoint<Dir, HasNear>();
    else
        return _extent.Contains(_tree[_root].cell + Steps[Dir]) && FindStraightPoint<Dir, HasNear>({_tree[_root].cell});
}

template <int RootDir, bool HasNear>
void OnlineRules::ScanAlong() {
    const auto untilDest = [&]<int... Dirs>(std::integer_sequence<int, Dirs...>) {
        ((Scan<Dirs, HasNear>() && _tree.destNode() != SearchTree::NoNode) || ...);
    };
    if constexpr (IsDiagonal(RootDir))
        untilDest(std::integer_sequence<int, Turn(RootDir, -1), Turn(RootDir, 1), RootDir, Turn(RootDir, -2),
                                        Turn(RootDir, 2)>{});
    else
        untilDest(std::integer_sequence<int, RootDir, Turn(RootDir, -1), Turn(RootDir, 1)>{});
}

template <int Dir, bool HasNear>
bool OnlineRules::FindStraightPoint(Origin origin) {
    constexpr LineKind Kind = SearchScratch::KindOf(Dir);
    constexpr int Sign = Steps[Dir].x + Steps[Dir].y;
    // Swaps between (x, y) and (position on the line, line).
    const auto oriented = [](Cell cell) { return Kind == LineKind::Row ? cell : Cell{cell.y, cell.x}; };
    // A diagonal scan notes the lines of its own branches.
    if (origin.diagonalDir == None)
        NoteClaimed(Dir, origin.cell, origin.cell);

    const auto [start, line] = oriented(origin.cell);
    const auto [destAt, destLine] = oriented(_dest);
    // The scan halts on the destination, or one step short of it on a line beside it.
    const int stepsToDest = std::abs(destLine - line) > 1 ? 0 : (destAt - start) * Sign - (destLine != line);
    const ptrdiff_t offset = Offset(Kind, line);
    uint64_t* const claims = _claims[Dir] + offset;

    // Each round passes over the cells at which nothing can happen, and examines the one after them.
    for (int steps = 0; steps < _affordableSteps;) {
        const bool isNear = HasNear && steps < _nearSteps;
        const uint64_t* const middle = _walkable[isNear][static_cast<int>(Kind)] + offset;
        const Corridor corridor{middle - _strides[static_cast<int>(Kind)], middle,
                                middle + _strides[static_cast<int>(Kind)]};
        uint64_t* const stops = _stops[isNear][WalkableCells::StopsIndex(Dir)] + offset;
        if (uint8_t& hasStops = _hasStops[isNear][WalkableCells::StopsIndex(Dir)][line]; !hasStops) [[unlikely]] {
            for (int word = -1; word <= CellBits::WordsFor(Kind == LineKind::Row ? _extent.columns : _extent.rows);
                 ++word)
                stops[word] = StopsIn<Sign>(corridor, word);
            hasStops = true;
        }
        const int first = start + Sign * (steps + 1);
        steps = std::min({(NextEvent<Sign>(stops, claims, first) - start) * Sign, _affordableSteps,
                          isNear ? _nearSteps : INT32_MAX, stepsToDest > steps ? stepsToDest : INT32_MAX});
        const int at = start + Sign * steps;

        const bool isBlocked = PaddedLines::Test(claims, at) || !PaddedLines::Test(corridor.middle, at);
        const bool isDest = line == destLine && at == destAt;
        PaddedLines::SetRange(claims, std::min(first, at), std::max(first, at));
        if (const int last = isBlocked || isDest ? at - Sign : at; last != first - Sign)
            FindNearest(oriented({std::clamp(destAt, std::min(first, last), std::max(first, last)), line}), Dir,
                        origin);
        if (isBlocked || (!isDest && !PaddedLines::Test(corridor.middle, at + Sign)))
            return false;

        const auto forcesTurn = [&, dest = Cell{destAt, destLine}](const uint64_t* side, int sideLine) {
            return PaddedLines::Test(side, at + Sign) &&
                   (!PaddedLines::Test(side, at) || Cell{at + Sign, sideLine} == dest);
        };
        if (isDest || forcesTurn(corridor.left, line - 1) || forcesTurn(corridor.right, line + 1)) {
            const int parent = origin.diagonalDir == None ? _root : _tree.Add(origin.cell, origin.diagonalDir, _root);
            _tree.Add(oriented({at, line}), Dir, parent);
            return true;
        }
    }
    return false;
}

template <int Dir, bool HasNear>
bool OnlineRules::FindDiagonalPoint() {
    constexpr int LeftDir = Turn(Dir, -1), RightDir = Turn(Dir, 1);
    constexpr Cell Step = Steps[Dir], Left = Steps[LeftDir], Right = Steps[RightDir];
    const Cell root = _tree[_root].cell;
    // A root two cells or more off the grid has no free side cell, and the scan would end at once. Otherwise every
    // cell that the scan looks at lies within the zeros around the lines, so it need not test the range.
    if (root.x < -1 || root.x > _extent.columns || root.y < -1 || root.y > _extent.rows)
        return false;

    Cell cell = root;
    bool found = false;
    // The root may lie off the grid, and then claims nothing; every later cell is in range.
    bool isInRange = _extent.Contains(root);
    for (DetNumber cost = _tree[_root].cost + SearchTree::DiagonalCost; cost < _fLimit;
         cost += SearchTree::DiagonalCost) {
        const bool isNear = HasNear && cost < _nearCost;
        const ptrdiff_t stride = _strides[static_cast<int>(LineKind::Row)];
        const uint64_t* const row = WalkableLine(LineKind::Row, cell.y, isNear);
        const auto isFree = [&](Cell offset) { return PaddedLines::Test(row + offset.y * stride, cell.x + offset.x); };
        const bool isLeftFree = isFree(Left), isRightFree = isFree(Right);
        if (!isLeftFree && !isRightFree)
            break;

        found = isLeftFree && isInRange && ClaimCell(cell, LeftDir) && !IsAheadClaimed<LeftDir>(cell) &&
                FindStraightPoint<LeftDir, HasNear>({cell, Dir});
        found |= isRightFree && isInRange && ClaimCell(cell, RightDir) && !IsAheadClaimed<RightDir>(cell) &&
                 FindStraightPoint<RightDir, HasNear>({cell, Dir});

        const Cell next = cell + Step;
        if (!_extent.Contains(next) || !ClaimCell(next, Dir) || !isFree(Step))
            break;
        FindNearest(next, Dir, {});

        const auto opensBeyond = [&](Cell side) { return isFree(Step + side) && isFree(side * 2); };
        const bool isForced = isLeftFree != isRightFree && opensBeyond(isLeftFree ? Right : Left);
        if (found || isForced || next == _dest) {
            _tree.Add(next, Dir, _root);
            NoteScan<Dir>(root, next);
            return true;
        }
        cell = next;
        isInRange = true;
    }
    NoteScan<Dir>(root, cell + Step);
    return found;
}

} // namespace Vesk
