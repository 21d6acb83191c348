#pragma once

#include "pathfinding/search/SearchTree.h"

namespace Vesk {

class JPSGrid;

/// Expands the nodes of one search by the jump table. These rules ignore the walker's radius, cut corners, and miss
/// some goals that could be reached, most often on a map without a wall around it.
class TableRules {
public:
    /// For each direction, how many free cells lie in a line from the destination.
    using DestDistances = std::array<int, 9>;

    /// The walls and the table are those of `fenceGrid`, and the dynamic weights those of `grid`.
    TableRules(const JPSGrid& grid, const JPSGrid& fenceGrid, SearchTree& tree);

    void FindJumpPoint(int root);

    const DestDistances& destDis() const { return _destDis; }

private:
    void InitDestDis(const JPSGrid& grid);
    /// `diagonalDir` is that of the jump from the root to `from`, if there was one.
    void FindStraightPoint(Cell from, int dir, int diagonalDir);
    void FindDiagonalPoint(Cell from, int dir);
    /// Adds the destination if it lies on the jump, or one turn off it.
    bool TryReachDest(Cell from, int dir, int diagonalDir);
    /// The jump point that the table names, or a cell out of range.
    Cell JumpTarget(Cell from, int dir) const;
    int ParentAt(Cell from, int diagonalDir);

    const JPSGrid& _fenceGrid;
    SearchTree& _tree;
    SearchScratch& _scratch = SearchScratch::Shared();
    DestDistances _destDis{};
    int _root = SearchTree::NoNode;
};

} // namespace Vesk
