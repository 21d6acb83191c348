#pragma once

#include "pathfinding/grid/JPSGrid.h"

namespace Vesk {

/// Fills a grid's jump table, in which each cell has nine slots.
///
/// Slot 0 has bit d set when the cell is a jump point for a search that comes from direction d. Slot d, when positive,
/// is the number of steps in direction d to the next jump point; otherwise it is minus the number of free steps before
/// a wall, and 0 where neither was found. Walls and cells with dynamic weight are blocked.
///
/// Nothing is cleared first, and the walks keep off the outer rows and columns. Peers' tables are the same.
///
/// With `AsksGrid` a cell is blocked when the grid's `PrepareWall` says so; without, the builder reads the same from
/// the grid's tables, which only a patch of `PrepareWall` can tell apart.
template <bool AsksGrid = false>
class JumpTableBuilder {
public:
    JumpTableBuilder(const JPSGrid& grid, std::span<JPSGrid::JumpSlots> table)
        : _grid(grid), _extent(grid.extent()), _table(table) {}

    void Build();

private:
    void FlagCorners(Cell cell);
    void SpreadFromJumpPoint(Cell point, int dir);
    void MarkDiagonal(Cell from, int dir);
    void SpreadFromWall(Cell wall, int dir);

    /// How many steps lead from a cell to the last one before the outer rows and columns.
    int StepsInside(Cell from, int dir) const;
    bool IsBlocked(Cell cell) const {
        if constexpr (AsksGrid)
            return _grid.PrepareWall(cell.x, cell.y);
        return _grid.WallAt(cell) || _grid.WeightAt(cell) != 0;
    }
    int32_t& Slot(Cell cell, int slot) { return _table[_extent.IndexOf(cell)][slot]; }

    const JPSGrid& _grid;
    const CellExtent _extent;
    const std::span<JPSGrid::JumpSlots> _table;
};

} // namespace Vesk
