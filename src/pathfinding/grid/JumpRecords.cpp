#include "pathfinding/grid/JumpRecords.h"

namespace Vesk {

void JumpRecords::Build(CellExtent extent, std::span<const std::array<int32_t, 9>> table) {
    _extent = extent;
    _records.resize(extent.count());
    for (size_t cell = 0; cell < _records.size(); ++cell) {
        const std::array<int32_t, 9>& slots = table[cell];
        Record& record = _records[cell];
        // Without a branch, so that a cell's eight slots are narrowed at once. A slot of INT8_MIN is itself
        // `Oversized`, and is read from the table like any other that does not fit.
        for (int k = 0; k < 8; ++k) {
            const int32_t slot = slots[k + 1];
            record.slots[k] = static_cast<uint32_t>(slot) + 128 <= 255 ? static_cast<int8_t>(slot) : Oversized;
        }
    }
}

} // namespace Vesk
