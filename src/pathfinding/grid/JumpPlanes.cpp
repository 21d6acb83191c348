/*
 * Copies a finished jump table into four planes, one for each diagonal direction, with the cells
 * of a diagonal side by side. The starts of the diagonals are worked out first, because `IndexOf`
 * needs them to place each record.
 */
#include "pathfinding/grid/JumpPlanes.h"

namespace Vesk {
namespace {

// INT8_MIN would fit a byte but is the marker itself, so only -127 to 127 are kept.
int8_t Narrowed(int32_t slot) {
    return slot > INT8_MIN && slot <= INT8_MAX ? static_cast<int8_t>(slot) : JumpPlanes::Oversized;
}

} // namespace

void JumpPlanes::Build(CellExtent extent, std::span<const std::array<int32_t, 9>> table) {
    _extent = extent;
    const int lines = extent.count() == 0 ? 0 : extent.columns + extent.rows - 1;
    _startsOfRising.resize(lines);
    _startsOfFalling.resize(lines);

    // Both kinds of diagonal are numbered so that the cells of line L have x from L - rows + 1 to L, within the grid.
    int64_t start = 0;
    for (int line = 0; line < lines; ++line) {
        const int firstX = std::max(0, line - extent.rows + 1), lastX = std::min(line, extent.columns - 1);
        _startsOfRising[line] = _startsOfFalling[line] = start - firstX;
        start += lastX - firstX + 1;
    }

    for (int dir = Compass::NorthWest; dir <= Compass::SouthWest; dir += 2) {
        std::vector<Record>& plane = _planes[dir >> 1];
        plane.resize(extent.count());
        const int left = Compass::Turn(dir, -1), right = Compass::Turn(dir, 1);
        for (int x = 0; x < extent.columns; ++x)
            for (int y = 0; y < extent.rows; ++y) {
                const std::array<int32_t, 9>& slots = table[extent.IndexOf({x, y})];
                plane[IndexOf(dir, {x, y})] = {Narrowed(slots[dir]), Narrowed(slots[left]), Narrowed(slots[right])};
            }
    }
}

} // namespace Vesk
