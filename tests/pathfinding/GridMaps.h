#pragma once

#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/search/JPSFinder.h"

#include <random>

// Maps for tests, benchmarks and the replay, which builds this header with the standard library alone.

namespace Vesk::Testing {

/// The same numbers with every standard library, which its distributions do not promise.
class Dice {
public:
    explicit Dice(uint32_t seed) : _engine(seed) {}

    int Below(int count) { return static_cast<int>(_engine() % static_cast<uint32_t>(count)); }

    /// A cell on which the radius fits and nothing stands.
    Cell FreeCell(const JPSGrid& grid, DetNumber radius = DetNumber(1, 100)) {
        for (;;)
            if (const Cell cell{Below(grid.width() + 1), Below(grid.height() + 1)};
                grid.Walkable(cell.x, cell.y, radius))
                return cell;
    }

private:
    std::mt19937 _engine;
};

/// Flat ground from the origin on.
Ref<JPSGrid> BakeGrid(CellExtent extent, std::predicate<Cell> auto isWall) {
    std::vector heights(extent.columns, std::vector<DetNumber>(extent.rows));
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y)
            heights[x][y] = isWall(Cell{x, y}) ? JPSDefine::smallNum : DetNumber::zero();
    Ref<JPSGrid> grid = New<JPSGrid>();
    grid->InitGrid(heights, extent.columns - 1, extent.rows - 1, 2, {});
    return grid;
}

inline Ref<JPSGrid> OpenGrid(CellExtent extent) {
    return BakeGrid(extent, [](Cell) { return false; });
}

/// From a picture with north at the top, in which '.' is free.
inline Ref<JPSGrid> DrawnGrid(const std::vector<std::string>& rows) {
    return BakeGrid({static_cast<int>(rows[0].size()), static_cast<int>(rows.size())},
                    [&](Cell cell) { return rows[rows.size() - 1 - cell.y][cell.x] != '.'; });
}

/// A walled field strewn with blocks whose sides are up to `longestSide` cells.
inline Ref<JPSGrid> FieldOfBlocks(CellExtent extent, int blocks, int longestSide, Dice& dice) {
    std::vector<bool> walls(extent.count());
    for (int i = 0; i < blocks; ++i) {
        const Cell low{dice.Below(extent.columns), dice.Below(extent.rows)};
        const CellRect block =
            CellRect{low, low + Cell{dice.Below(longestSide), dice.Below(longestSide)}}.ClippedTo(extent);
        for (int x = block.low.x; x <= block.high.x; ++x)
            for (int y = block.low.y; y <= block.high.y; ++y)
                walls[extent.IndexOf({x, y})] = true;
    }
    const CellRect inside{{1, 1}, {extent.columns - 2, extent.rows - 2}};
    return BakeGrid(extent, [&](Cell cell) { return !inside.Contains(cell) || walls[extent.IndexOf(cell)]; });
}

/// A finder that stamps nothing, and needs no `Del`.
inline Ref<JPSFinder> FinderOn(const Ref<JPSGrid>& grid, DetNumber radius = {}) {
    Ref<JPSFinder> finder = New<JPSFinder>(nullptr, nullptr);
    finder->SetGrid(grid, radius);
    return finder;
}

} // namespace Vesk::Testing
