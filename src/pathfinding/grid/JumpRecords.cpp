#include "pathfinding/grid/JumpRecords.h"

namespace Vesk {

void JumpRecords::Build(CellExtent extent, std::span<const std::array<int32_t, 9>> table) {
    _extent = extent;
    _records.resize(extent.count());
    for (size_t cell = 0; cell < _records.size(); ++cell)
        for (int dir = Compass::NorthWest; dir <= Compass::West; ++dir) {
            const int32_t slot = table[cell][dir];
            _records[cell].slots[dir - 1] = slot > INT8_MIN && slot <= INT8_MAX ? static_cast<int8_t>(slot) : Oversized;
        }
}

} // namespace Vesk
