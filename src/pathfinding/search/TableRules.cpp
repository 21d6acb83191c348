#include "pathfinding/search/TableRules.h"

#include "pathfinding/grid/JPSGrid.h"

namespace Vesk {

using namespace Compass;

TableRules::TableRules(const JPSGrid& grid, const JPSGrid& fenceGrid, SearchTree& tree)
    : _fenceGrid(fenceGrid), _tree(tree) {
    InitDestDis(grid);
}

void TableRules::InitDestDis(const JPSGrid& grid) {
    const CellExtent extent = _scratch.extent;
    const bool hasWeights = grid.dynamicCount() != 0;
    for (int dir = NorthWest; dir <= West; ++dir) {
        int count = 0;
        for (Cell cell = _tree.dest() + Steps[dir];
             extent.Contains(cell) && !_fenceGrid.WallAt(cell) && !(hasWeights && grid.WeightAt(cell));
             cell = cell + Steps[dir])
            ++count;
        _destDis[dir] = count;
    }
}

void TableRules::FindJumpPoint(int root) {
    _root = root;
    const Cell from = _tree[root].cell;
    if (!_scratch.extent.Contains(from))
        return;

    const auto jumpUntilDest = [&](std::initializer_list<int> dirs) {
        for (const int dir : dirs) {
            if (IsDiagonal(dir))
                FindDiagonalPoint(from, dir);
            else
                FindStraightPoint(from, dir, None);
            if (_tree.destNode() != SearchTree::NoNode)
                return;
        }
    };
    if (const int dir = _tree[root].dir; dir == None)
        jumpUntilDest({North, East, South, West, NorthWest, NorthEast, SouthEast, SouthWest});
    else if (IsDiagonal(dir))
        jumpUntilDest({Turn(dir, -1), Turn(dir, 1), dir, Turn(dir, -2), Turn(dir, 2)});
    else
        jumpUntilDest({Turn(dir, -1), Turn(dir, 1), dir});
}

inline Cell TableRules::JumpTarget(Cell from, int dir) const {
    // A table that was read from a file can hold any number.
    const int32_t steps = _fenceGrid.JumpsAt(from)[dir];
    const bool isPlausible = steps > 0 && steps < std::max(_scratch.extent.columns, _scratch.extent.rows);
    return isPlausible ? from + Steps[dir] * steps : Cell{-1, -1};
}

inline int TableRules::ParentAt(Cell from, int diagonalDir) {
    return diagonalDir == None ? _root : _tree.Add(from, diagonalDir, _root);
}

inline bool TableRules::TryReachDest(Cell from, int dir, int diagonalDir) {
    // The way there is `steps` along the jump and then `leg` at half a right angle to it.
    const Cell step = Steps[dir], way = _tree.dest() - from;
    const int64_t alongX = way.x * step.x, alongY = way.y * step.y;
    const int64_t leg = std::abs(IsDiagonal(dir) ? alongX - alongY : way.x * step.y + way.y * step.x);
    const int64_t steps = IsDiagonal(dir) ? std::min(alongX, alongY) : alongX + alongY - leg;
    if (steps < 0 || steps > std::abs(int64_t{_fenceGrid.JumpsAt(from)[dir]}))
        return false;

    const Cell turn = from + step * static_cast<int>(steps);
    const int legDir = leg == 0 ? dir : Of(Cell::StepToward(turn, _tree.dest()));
    if (_destDis[Opposite(legDir)] < leg)
        return false;

    const int parent = ParentAt(from, diagonalDir);
    _tree.Add(_tree.dest(), legDir, leg == 0 ? parent : _tree.Add(turn, dir, parent));
    return true;
}

void TableRules::FindStraightPoint(Cell from, int dir, int diagonalDir) {
    if (TryReachDest(from, dir, diagonalDir))
        return;
    if (const Cell target = JumpTarget(from, dir); _scratch.Claim(target, dir))
        _tree.Add(target, dir, ParentAt(from, diagonalDir));
}

void TableRules::FindDiagonalPoint(Cell from, int dir) {
    while (!TryReachDest(from, dir, None)) {
        from = JumpTarget(from, dir);
        for (const int branch : {Turn(dir, -1), Turn(dir, 1)})
            if (_scratch.Claim(from, branch))
                FindStraightPoint(from, branch, dir);
        if (!_scratch.Claim(from, dir))
            return;
    }
}

} // namespace Vesk
