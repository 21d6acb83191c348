#pragma once

#include "pathfinding/grid/JumpRecords.h"
#include "pathfinding/search/SearchTree.h"

namespace Vesk {

class JPSGrid;

/// Expands the nodes of one search by the jump table. These rules ignore the walker's radius, cut corners, and miss
/// some goals that could be reached, most often on a map without a wall around it.
class TableRules {
public:
    /// For each direction, how many free cells lie in a line from the destination.
    using DestDistances = std::array<int, 9>;

    /// The walls and the table are those of `fenceGrid`, and the dynamic weights those of `grid`.
    TableRules(const JPSGrid& grid, const JPSGrid& fenceGrid, SearchTree& tree);

    void FindJumpPoint(int root);

    const DestDistances& destDis() const { return _destDis; }

private:
    void InitDestDis(const JPSGrid& grid);
    /// The jumps from the start, in every direction.
    [[gnu::noinline]] void ExpandStart(Cell from);
    /// The jump from the root in a direction, with the slot of the root's cell.
    void Jump(int dir, Cell from, int32_t jump);
    /// The jumps from a root that was reached in a direction.
    template <int RootDir>
    void ExpandAlong(Cell from);
    /// `jump` is the slot of `from` in `Dir`, and `DiagonalDir` that of the jump from the root to `from`, if any.
    /// `toDest` is `StepsToDest<Dir>(from)`.
    /// With `OneLayout`, `fromIndex` is the index of `from`, by which both its record and its claims are found.
    template <int Dir, int DiagonalDir, bool OneLayout = false>
    void FindStraightPoint(Cell from, int32_t jump, int64_t toDest, ptrdiff_t fromIndex = 0);
    template <int Dir>
    void FindDiagonalPoint(Cell from, int32_t jump);
    /// The rest of a diagonal jump that lands, with where the destination lies ahead of `from` along x and along y.
    /// `OneLayout` when the records and the claims have the same extent, so that one index finds a cell in both.
    template <int Dir, bool OneLayout>
    void WalkDiagonal(Cell from, int32_t jump, int64_t aheadX, int64_t aheadY);
    /// What a diagonal jump does on a cell it lands on, where the destination lies `aheadX` and `aheadY` ahead unless
    /// the walk has left it behind. Gives whether the walk goes on, by the jump that it leaves in `jump`. With
    /// `OneLayout`, `index` is the landing's, and `stride` how far one step of the walk moves it.
    template <int Dir, bool MayReach, bool OneLayout>
    bool Land(Cell landing, ptrdiff_t index, ptrdiff_t stride, int64_t aheadX, int64_t aheadY, int32_t& jump);
    /// How far a step in a direction moves the index of a cell in the claims' extent.
    template <int Dir>
    ptrdiff_t StrideOf() const {
        return ptrdiff_t{Compass::Steps[Dir].x} * _extent.rows + Compass::Steps[Dir].y;
    }
    /// How many steps in `Dir` lead from `from` to the cell from which the destination lies straight ahead, or half a
    /// right angle off; negative when it lies behind.
    template <int Dir>
    int64_t StepsToDest(Cell from) const;
    /// Whether a jump goes far enough to reach the cell that `StepsToDest` counts to, which is all that most landings
    /// need to be told.
    static bool MayReachDest(int64_t toDest, int32_t jump) {
        return static_cast<uint64_t>(toDest) <= static_cast<uint64_t>(std::abs(int64_t{jump}));
    }
    /// Whether the destination's free ray toward the cell that `StepsToDest` counts to from `from` is long enough for
    /// the last leg, which `TryReachDest` requires. Told inline, as most jumps that may reach that cell fail here.
    template <int Dir>
    bool LegFits(Cell from) const;
    /// Adds the destination if it lies on the jump, or one turn off it, given that `MayReachDest` holds.
    template <int Dir, int DiagonalDir>
    bool TryReachDest(Cell from, int64_t toDest);
    /// Whether the slot names a jump point. A table that was read from a file can hold any number.
    bool IsJump(int32_t jump) const { return jump > 0 && jump < _longestSide; }
    int32_t Slot(int8_t narrowed, Cell cell, int dir) const;
    int ParentAt(Cell from, int diagonalDir);

    const JPSGrid& _fenceGrid;
    const JumpRecords& _records;
    SearchTree& _tree;
    SearchScratch& _scratch = SearchScratch::Shared();
    StampedClaims& _claims = _scratch.cellClaims();
    /// Copies of what the jumps read all the time, which a store through a reference could otherwise have changed.
    const CellExtent _extent = _scratch.extent;
    const CellExtent _recordsExtent = _records.extent();
    const JumpRecords::Record* const _recordData = _records.data();
    const Cell _dest = _tree.dest();
    const int _longestSide = std::max(_extent.columns, _extent.rows);
    const bool _isOneLayout = _recordsExtent == _extent;
    DestDistances _destDis{};
    int _root = SearchTree::NoNode;
};

} // namespace Vesk
