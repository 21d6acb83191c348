/*
 * Measures each open cell's squared clearance from walls, capped by a maximum radius. Two tables
 * first record wall distances along each axis; each open cell then walks along x and y, pairing
 * its steps with the recorded distance across them. Work is in cells, scaled to square units last.
 */
#include "pathfinding/grid/Clearances.h"

namespace Vesk {
namespace {

/// For each cell, how many cells away the nearest wall is along one axis: 0 in a wall. A wall stands just outside the
/// grid.
std::vector<int> WallDistances(CellExtent extent, std::span<const uint8_t> walls, Cell axis) {
    std::vector<int> distances(extent.count());
    const auto distanceAt = [&](Cell cell) { return extent.Contains(cell) ? distances[extent.IndexOf(cell)] : 0; };

    // Ascending order has the neighbour behind filled in first. With a wall at index 1 of five
    // cells this gives 1 0 1 2 3, and the sweep back lowers it to 1 0 1 2 1.
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y)
            if (const size_t index = extent.IndexOf({x, y}); !walls[index])
                distances[index] = distanceAt(Cell{x, y} - axis) + 1;
    for (int x = extent.columns - 1; x >= 0; --x)
        for (int y = extent.rows - 1; y >= 0; --y) {
            int& distance = distances[extent.IndexOf({x, y})];
            distance = std::min(distance, distanceAt(Cell{x, y} + axis) + 1);
        }
    return distances;
}

} // namespace

std::vector<DetNumber> MeasureClearances(CellExtent extent, std::span<const uint8_t> walls, int maxRadius,
                                         int cellsPerUnit) {
    const std::vector<int> alongX = WallDistances(extent, walls, {1, 0});
    const std::vector<int> alongY = WallDistances(extent, walls, {0, 1});
    const int64_t cap = Wrapping::Multiply(maxRadius, cellsPerUnit);
    const DetNumber cellArea(1, Wrapping::Multiply(cellsPerUnit, cellsPerUnit));

    std::vector<DetNumber> clearances(extent.count());
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y) {
            if (walls[extent.IndexOf({x, y})])
                continue;
            int64_t best = Wrapping::Multiply(cap, cap);
            const auto scan = [&](Cell step, int length, const std::vector<int>& across) {
                // No later step can give less than k * k, so the walk ends once that reaches
                // `best`. A wall 2 along and 1 across gives 4 + 1 = 5.
                for (int k = 1; k <= length && int64_t{k} * k < best; ++k) {
                    const int64_t sideways = across[extent.IndexOf(Cell{x, y} + step * k)];
                    best = std::min(best, int64_t{k} * k + sideways * sideways);
                }
            };
            scan({1, 0}, extent.columns - 2 - x, alongY);
            scan({-1, 0}, x - 1, alongY);
            scan({0, 1}, extent.rows - 2 - y, alongX);
            scan({0, -1}, y - 1, alongX);
            // At 2 cells per unit, a `best` of 5 becomes 5/4 square units.
            clearances[extent.IndexOf({x, y})] = best * cellArea;
        }
    return clearances;
}

} // namespace Vesk
