#pragma once

#include "pathfinding/grid/Cell.h"

#include <span>
#include <vector>

namespace Vesk {

/// A grid's jump table laid out for searches. A diagonal jump lands on a cell and reads three of its slots there: its
/// own direction and the two straight ones beside it. Each diagonal direction gets a plane of such records, stored
/// along its own diagonals, so that a run of jumps reads memory in order and a record holds all that a landing needs.
///
/// Slots are kept in a byte, which holds nearly all of them: the jumps of most maps are short. A slot that does not fit
/// holds `Oversized`, and is read from the grid's own table.
class JumpPlanes {
public:
    static constexpr int8_t Oversized = INT8_MIN;

    /// The slots of one cell for one diagonal direction d: d itself, then the straight direction a turn to its left,
    /// then the one to its right.
    struct Record {
        int8_t ahead = 0;
        int8_t left = 0;
        int8_t right = 0;
        int8_t unused = 0;
    };

    /// Forgets the old table, keeping the memory for a table of the same size.
    void Build(CellExtent extent, std::span<const std::array<int32_t, 9>> table);

    /// Where a cell's record lies in a diagonal direction's plane. A jump of k steps moves it by k times the step in x.
    size_t IndexOf(int diagonalDir, Cell cell) const {
        const bool risesEastward = diagonalDir == Compass::NorthEast || diagonalDir == Compass::SouthWest;
        const std::vector<int64_t>& starts = risesEastward ? _startsOfRising : _startsOfFalling;
        const int line = risesEastward ? cell.x - cell.y + _extent.rows - 1 : cell.x + cell.y;
        return static_cast<size_t>(starts[line] + cell.x);
    }

    const Record& At(int diagonalDir, size_t index) const { return _planes[diagonalDir >> 1][index]; }

private:
    CellExtent _extent;
    /// For each diagonal, where its cells begin, less the x of its first cell.
    std::vector<int64_t> _startsOfRising;
    std::vector<int64_t> _startsOfFalling;
    /// By diagonal direction: north-west, north-east, south-east, south-west.
    std::array<std::vector<Record>, 4> _planes;
};

} // namespace Vesk
