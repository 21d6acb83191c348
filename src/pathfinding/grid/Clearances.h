#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "pathfinding/grid/Cell.h"

#include <span>
#include <vector>

namespace Vesk {

/// For each cell, the squared distance in world units from its centre to that of the nearest wall, up to `maxRadius`
/// squared. The outer rows and columns are never scanned, and baked maps depend on that.
std::vector<DetNumber> MeasureClearances(CellExtent extent, std::span<const uint8_t> walls, int maxRadius,
                                         int cellsPerUnit);

} // namespace Vesk
