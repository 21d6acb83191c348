#include "pathfinding/search/TableRules.h"

#include "pathfinding/grid/JPSGrid.h"

namespace Vesk {

using namespace Compass;

TableRules::TableRules(const JPSGrid& grid, const JPSGrid& fenceGrid, SearchTree& tree)
    : _fenceGrid(fenceGrid), _records(fenceGrid.jumpRecords()), _tree(tree) {
    InitDestDis(grid);
}

void TableRules::InitDestDis(const JPSGrid& grid) {
    const CellExtent extent = _extent, wallsExtent = _fenceGrid.extent(), weightsExtent = grid.extent();
    const uint8_t* const walls = _fenceGrid.wallsByIndex();
    const uint8_t* const weights = grid.dynamicCount() != 0 ? grid.weightsByIndex() : nullptr;
    for (int dir = NorthWest; dir <= West; ++dir) {
        // How many cells of the ray lie on the grid, so that the steps need not be tested against its edges.
        const Cell step = Steps[dir];
        const auto onGrid = [](int at, int step, int size) {
            return step > 0 ? size - 1 - at : step < 0 ? at : INT32_MAX;
        };
        const Cell first = _dest + step;
        const int length = !extent.Contains(first) ? 0
                                                   : std::min(onGrid(_dest.x, step.x, extent.columns),
                                                              onGrid(_dest.y, step.y, extent.rows));
        // The ray by cell indexes in both grids, which may differ in size.
        int count = 0;
        if (length > 0) {
            ptrdiff_t wall = static_cast<ptrdiff_t>(wallsExtent.IndexOf(first));
            const ptrdiff_t wallStep = ptrdiff_t{step.x} * wallsExtent.rows + step.y;
            if (weights) {
                ptrdiff_t weight = static_cast<ptrdiff_t>(weightsExtent.IndexOf(first));
                const ptrdiff_t weightStep = ptrdiff_t{step.x} * weightsExtent.rows + step.y;
                for (; count < length && !walls[wall] && !weights[weight]; ++count, wall += wallStep)
                    weight += weightStep;
            } else {
                for (; count < length && !walls[wall]; ++count)
                    wall += wallStep;
            }
        }
        _destDis[dir] = count;
    }
}

inline int32_t TableRules::Slot(int8_t narrowed, Cell cell, int dir) const {
    if (narrowed == JumpRecords::Oversized) [[unlikely]]
        return _fenceGrid.JumpsAt(cell)[dir];
    return narrowed;
}

void TableRules::FindJumpPoint(int root) {
    // Most nodes come here, so this path saves no registers and hands on to the expansion of its direction by one
    // call through a table; the start, which reads all its slots, is expanded out of line.
    static constexpr auto expansions = []<int... Index>(std::integer_sequence<int, Index...>) {
        return std::array{+[](TableRules& rules, Cell from) { rules.ExpandAlong<Index + 1>(from); }...};
    }(std::make_integer_sequence<int, West>{});
    _root = root;
    const SearchTree::Node& node = _tree[root];
    const Cell from = node.cell;
    if (!_extent.Contains(from))
        return;
    if (const auto index = static_cast<unsigned>(node.dir - NorthWest); index < expansions.size())
        return expansions[index](*this, from);
    if (node.dir == None)
        ExpandStart(from);
}

void TableRules::ExpandStart(Cell from) {
    const auto jumpUntilDest = [&](std::initializer_list<std::pair<int, int32_t>> jumps) {
        for (const auto& [dir, jump] : jumps)
            if (Jump(dir, from, jump); _tree.destNode() != SearchTree::NoNode)
                return;
    };
    // Only the start reads all its slots, which lie together in the grid's table.
    const JPSGrid::JumpSlots& jumps = _fenceGrid.JumpsAt(from);
    jumpUntilDest({{North, jumps[North]},
                   {East, jumps[East]},
                   {South, jumps[South]},
                   {West, jumps[West]},
                   {NorthWest, jumps[NorthWest]},
                   {NorthEast, jumps[NorthEast]},
                   {SouthEast, jumps[SouthEast]},
                   {SouthWest, jumps[SouthWest]}});
}

template <int RootDir>
void TableRules::ExpandAlong(Cell from) {
    // The other nodes read their slots from their cell's record, which is far smaller than the grid's table.
    const JumpRecords::Record& record = _recordData[_recordsExtent.IndexOf(from)];
    const auto slot = [&](int dir) { return Slot(record[dir], from, dir); };
    const auto isReached = [&] { return _tree.destNode() != SearchTree::NoNode; };
    if constexpr (IsDiagonal(RootDir)) {
        constexpr int Left = Turn(RootDir, -1), Right = Turn(RootDir, 1), FarLeft = Turn(RootDir, -2),
                      FarRight = Turn(RootDir, 2);
        const int32_t left = slot(Left), right = slot(Right), ahead = slot(RootDir), farLeft = slot(FarLeft),
                      farRight = slot(FarRight);
        if (FindStraightPoint<Left, None>(from, left, StepsToDest<Left>(from)), isReached())
            return;
        if (FindStraightPoint<Right, None>(from, right, StepsToDest<Right>(from)), isReached())
            return;
        if (FindDiagonalPoint<RootDir>(from, ahead), isReached())
            return;
        if (FindDiagonalPoint<FarLeft>(from, farLeft), isReached())
            return;
        FindDiagonalPoint<FarRight>(from, farRight);
    } else {
        constexpr int Left = Turn(RootDir, -1), Right = Turn(RootDir, 1);
        const int32_t left = slot(Left), right = slot(Right), ahead = slot(RootDir);
        if (FindDiagonalPoint<Left>(from, left), isReached())
            return;
        if (FindDiagonalPoint<Right>(from, right), isReached())
            return;
        FindStraightPoint<RootDir, None>(from, ahead, StepsToDest<RootDir>(from));
    }
}

void TableRules::Jump(int dir, Cell from, int32_t jump) {
    WithDirection(dir, [&](auto constant) {
        constexpr int Dir = decltype(constant)::value;
        if constexpr (IsDiagonal(Dir))
            FindDiagonalPoint<Dir>(from, jump);
        else
            FindStraightPoint<Dir, None>(from, jump, StepsToDest<Dir>(from));
    });
}

inline int TableRules::ParentAt(Cell from, int diagonalDir) {
    return diagonalDir == None ? _root : _tree.Add(from, diagonalDir, _root);
}

template <int Dir>
inline int64_t TableRules::StepsToDest(Cell from) const {
    constexpr Cell step = Steps[Dir];
    const Cell way = _dest - from;
    const int64_t alongX = int64_t{way.x} * step.x, alongY = int64_t{way.y} * step.y;
    if constexpr (IsDiagonal(Dir))
        return std::min(alongX, alongY);
    else
        return alongX + alongY - std::abs(int64_t{way.x} * step.y + int64_t{way.y} * step.x);
}

template <int Dir>
[[gnu::always_inline]] inline bool TableRules::LegFits(Cell from) const {
    // The leg's length with a sign that tells its two directions apart, as `TryReachDest` works them out: for a
    // diagonal jump, how much farther the destination lies along x than along y, where the leg runs along x when it
    // is positive; for a straight one, how far it lies to the side, where the leg runs half a right angle to that
    // side.
    constexpr Cell step = Steps[Dir], side{step.y, step.x};
    constexpr int positive = IsDiagonal(Dir) ? Of({step.x, 0}) : Of(step + side),
                  negative = IsDiagonal(Dir) ? Of({0, step.y}) : Of(step - side);
    const Cell way = _dest - from;
    const int64_t offset = IsDiagonal(Dir) ? int64_t{way.x} * step.x - int64_t{way.y} * step.y
                                           : int64_t{way.x} * step.y + int64_t{way.y} * step.x;
    // A leg of 0 fits whichever ray is read.
    return _destDis[offset > 0 ? Opposite(positive) : Opposite(negative)] >= std::abs(offset);
}

template <int Dir, int DiagonalDir>
[[gnu::noinline]] bool TableRules::TryReachDest(Cell from, int64_t toDest) {
    // The way there is `toDest` steps along the jump and then `leg` at half a right angle to it.
    constexpr Cell step = Steps[Dir];
    const Cell way = _dest - from;
    const int64_t leg = IsDiagonal(Dir) ? std::abs(int64_t{way.x} * step.x - int64_t{way.y} * step.y)
                                        : std::abs(int64_t{way.x} * step.y + int64_t{way.y} * step.x);
    const Cell turn = from + step * static_cast<int>(toDest);
    const int legDir = leg == 0 ? Dir : Of(Cell::StepToward(turn, _dest));
    if (_destDis[Opposite(legDir)] < leg)
        return false;

    const int parent = ParentAt(from, DiagonalDir);
    _tree.Add(_dest, legDir, leg == 0 ? parent : _tree.Add(turn, Dir, parent));
    return true;
}

// The diagonal jumps run this for nearly every cell they land on, where a call would cost about as much as its work.
template <int Dir, int DiagonalDir, bool OneLayout>
[[gnu::always_inline]] inline void TableRules::FindStraightPoint(Cell from, int32_t jump, int64_t toDest,
                                                                 ptrdiff_t fromIndex) {
    if ((MayReachDest(toDest, jump) && LegFits<Dir>(from) && TryReachDest<Dir, DiagonalDir>(from, toDest)) ||
        !IsJump(jump))
        return;
    // In two halves rather than as a cell, which the compiler would keep in one register and take apart for each use.
    const int x = from.x + Steps[Dir].x * jump, y = from.y + Steps[Dir].y * jump;
    // `from` lies on the grid, as every node and landing that jumps does, so only the axis of the jump is tested.
    if (Steps[Dir].x != 0 ? static_cast<unsigned>(x) >= static_cast<unsigned>(_extent.columns)
                          : static_cast<unsigned>(y) >= static_cast<unsigned>(_extent.rows))
        return;
    const auto index = static_cast<size_t>(OneLayout ? fromIndex + jump * StrideOf<Dir>() : _extent.IndexOf({x, y}));
    if (_claims.ClaimAt(index, Dir))
        _tree.Add({x, y}, Dir, ParentAt(from, DiagonalDir));
}

template <int Dir>
[[gnu::always_inline]] inline void TableRules::FindDiagonalPoint(Cell from, int32_t jump) {
    // How far the destination lies ahead of the walk along x and along y, in its steps: a jump of n brings both n
    // nearer, so the walk tests each landing's three ways to the destination without working out where it is.
    constexpr Cell step = Steps[Dir];
    const int64_t aheadX = (int64_t{_dest.x} - from.x) * step.x, aheadY = (int64_t{_dest.y} - from.y) * step.y;
    // Most of these jumps land nowhere, which is told here without a call.
    if (const int64_t toDest = std::min(aheadX, aheadY);
        MayReachDest(toDest, jump) && LegFits<Dir>(from) && TryReachDest<Dir, None>(from, toDest))
        return;
    if (!IsJump(jump))
        return;
    if (_isOneLayout) [[likely]]
        WalkDiagonal<Dir, true>(from, jump, aheadX, aheadY);
    else
        WalkDiagonal<Dir, false>(from, jump, aheadX, aheadY);
}

template <int Dir, bool OneLayout>
void TableRules::WalkDiagonal(Cell from, int32_t jump, int64_t aheadX, int64_t aheadY) {
    constexpr Cell step = Steps[Dir];
    // The landing in two halves, as in `FindStraightPoint`, and, with one layout, by its index, which each jump moves
    // by a multiple of the stride.
    int x = from.x, y = from.y;
    const ptrdiff_t stride = OneLayout ? StrideOf<Dir>() : 0;
    ptrdiff_t index = OneLayout ? static_cast<ptrdiff_t>(_extent.IndexOf(from)) : 0;
    for (;;) {
        x += step.x * jump;
        y += step.y * jump;
        index += jump * stride;
        aheadX -= jump;
        aheadY -= jump;
        // Once the destination lies behind the walk in both axes, no landing can reach it, as each takes the walk
        // further away.
        if ((aheadX & aheadY) < 0)
            break;
        if (!Land<Dir, true, OneLayout>({x, y}, index, stride, aheadX, aheadY, jump))
            return;
    }
    while (Land<Dir, false, OneLayout>({x, y}, index, stride, 0, 0, jump)) {
        x += step.x * jump;
        y += step.y * jump;
        index += jump * stride;
    }
}

template <int Dir, bool MayReach, bool OneLayout>
[[gnu::always_inline]] inline bool TableRules::Land(Cell landing, ptrdiff_t index, ptrdiff_t stride, int64_t aheadX,
                                                    int64_t aheadY, int32_t& jump) {
    constexpr int left = Turn(Dir, -1), right = Turn(Dir, 1);
    // -1 for a destination behind, which no jump reaches.
    const auto toDestAlong = [&](int straight) -> int64_t {
        if constexpr (!MayReach)
            return -1;
        return Steps[straight].x != 0 ? aheadX - std::abs(aheadY) : aheadY - std::abs(aheadX);
    };
    // A landing off the grid could claim nothing.
    if (!_extent.Contains(landing))
        return false;
    const auto claimIndex = static_cast<size_t>(OneLayout ? index : _extent.IndexOf(landing));
    const JumpRecords::Record& slots =
        _recordData[OneLayout ? static_cast<size_t>(index) : _recordsExtent.IndexOf(landing)];
    // The straight jumps claim only cells beyond the landing, so its three claims can be made at once.
    constexpr uint32_t leftFlag = 1 << left, rightFlag = 1 << right, aheadFlag = 1 << Dir;
    const uint32_t wasClaimed = _claims.ClaimEachAt(claimIndex, leftFlag | rightFlag | aheadFlag);
    // The next landing, if the walk goes on, so that its reads overlap the straight jumps from this one, whose
    // branches the processor often foretells wrongly. A request for the cache never faults, so one for a place off
    // the tables, where the walk ends, costs only the request, which is less than the tests that would tell it apart.
    const int32_t next = slots[Dir];
    const int nextX = landing.x + Steps[Dir].x * next, nextY = landing.y + Steps[Dir].y * next;
    const ptrdiff_t nextIndex = index + next * stride;
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(_recordData) +
                                                     (OneLayout ? nextIndex : _recordsExtent.IndexOf({nextX, nextY})) *
                                                         sizeof(JumpRecords::Record)));
    _claims.Prefetch(OneLayout ? nextIndex : _extent.IndexOf({nextX, nextY}));
    if (!(wasClaimed & leftFlag))
        FindStraightPoint<left, Dir, OneLayout>(landing, Slot(slots[left], landing, left), toDestAlong(left), index);
    if (!(wasClaimed & rightFlag))
        FindStraightPoint<right, Dir, OneLayout>(landing, Slot(slots[right], landing, right), toDestAlong(right),
                                                 index);
    if (wasClaimed & aheadFlag)
        return false;
    jump = Slot(slots[Dir], landing, Dir);
    if constexpr (MayReach)
        if (const int64_t toDest = std::min(aheadX, aheadY);
            MayReachDest(toDest, jump) && LegFits<Dir>(landing) && TryReachDest<Dir, None>(landing, toDest))
            return false;
    return IsJump(jump);
}

} // namespace Vesk
