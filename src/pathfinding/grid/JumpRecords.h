#pragma once

#include "pathfinding/grid/Cell.h"

#include <span>
#include <vector>

namespace Vesk {

/// A grid's jump table laid out for searches: a record of eight bytes for each cell, with the slots of directions 1
/// to 8, so that a node and each cell that a jump lands on read one record.
///
/// Slots are kept in a byte, which holds nearly all of them: the jumps of most maps are short. A slot that does not fit
/// holds `Oversized`, and is read from the grid's own table.
class JumpRecords {
public:
    static constexpr int8_t Oversized = INT8_MIN;

    struct Record {
        std::array<int8_t, 8> slots;

        int8_t operator[](int dir) const { return slots[dir - 1]; }
    };

    /// Forgets the old table, keeping the memory for a table of the same size.
    void Build(CellExtent extent, std::span<const std::array<int32_t, 9>> table);

    const Record& At(Cell cell) const { return _records[_extent.IndexOf(cell)]; }
    /// The records by the index of a cell in this table's extent.
    const Record* data() const { return _records.data(); }
    CellExtent extent() const { return _extent; }

private:
    CellExtent _extent;
    std::vector<Record> _records;
};

} // namespace Vesk
