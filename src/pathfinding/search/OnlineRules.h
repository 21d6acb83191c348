#pragma once

#include "pathfinding/search/SearchTree.h"

namespace Vesk {

class JPSFinder;

/// Expands the nodes of one search by scanning the grid, which respects the walker's radius, dynamic obstacles and the
/// cost limit. A diagonal step needs one of its two side cells free.
class OnlineRules {
public:
    OnlineRules(const JPSFinder& finder, SearchTree& tree, DetNumber fLimit);

    void FindJumpPoint(int root);

    /// A node on the first of the scanned cells that lie nearest to the destination.
    int MakeNearestNode();

private:
    /// A straight scan starts on its parent's cell, or branches off a diagonal scan from there.
    struct Origin {
        Cell cell;
        int diagonalDir = Compass::None;
    };

    struct Fallback {
        int64_t distance;
        Cell cell;
        int dir = Compass::None;
        int parent = SearchTree::NoNode;
        Origin origin;
    };

    /// These say whether they reached a jump point.
    bool Scan(int dir);
    template <int Dir>
    bool FindDiagonalPoint();
    template <int Dir>
    bool FindStraightPoint(Origin origin);

    void FindNearest(Cell cell, int dir, Origin origin);

    bool IsWalkable(Cell cell, bool isNear) const {
        return _scratch.extent.Contains(cell) && _scratch.walkable[isNear].Test(cell);
    }
    const uint64_t* WalkableLine(LineKind kind, int index, bool isNear) const {
        return _scratch.walkable[isNear].Line(kind, index);
    }
    /// Makes the walkable cells of the walker near the start or far from it, unless they are there already.
    void PrepareWalkable(bool isNear);

    const JPSFinder& _finder;
    SearchTree& _tree;
    SearchScratch& _scratch = SearchScratch::Shared();
    const CellBits& _roomyCells;
    const CellBits& _unweightedCells;
    const DetNumber _fLimit;
    /// Below this cost the finder's own footprint is free, and from there on that of its over-finder.
    const DetNumber _nearCost;
    Fallback _nearest;

    // The node that is being expanded, and how many straight steps from it stay below the two costs.
    int _root = SearchTree::NoNode;
    int _affordableSteps = 0;
    int _nearSteps = 0;
};

} // namespace Vesk
