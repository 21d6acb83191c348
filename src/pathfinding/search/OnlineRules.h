#pragma once

#include "pathfinding/search/SearchTree.h"

namespace Vesk {

class JPSFinder;

/// Expands the nodes of one search by scanning the grid, which respects the walker's radius, dynamic obstacles and the
/// cost limit. A diagonal step needs one of its two side cells free.
class OnlineRules {
public:
    OnlineRules(const JPSFinder& finder, SearchTree& tree, DetNumber fLimit);
    /// Tells the shared tables which lines of claims were written.
    ~OnlineRules();
    OnlineRules(const OnlineRules&) = delete;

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
    /// `HasNear` says whether the walker's own footprint is free near the start and another's far from it; mostly
    /// they are one, and the scans are then compiled without the change.
    template <bool HasNear>
    bool Scan(int dir);
    template <int Dir, bool HasNear>
    bool Scan();
    /// The scans from a node that was reached in a direction, until one reaches the destination.
    template <int RootDir, bool HasNear>
    void ScanAlong();
    template <int Dir, bool HasNear>
    bool FindDiagonalPoint();
    /// The first cell ahead of the origin is in range: a diagonal scan branches off only toward a free cell.
    template <int Dir, bool HasNear>
    bool FindStraightPoint(Origin origin);

    void FindNearest(Cell cell, int dir, Origin origin);

    const uint64_t* WalkableLine(LineKind kind, int index, bool isNear) const {
        return _walkable[isNear][static_cast<int>(kind)] + Offset(kind, index);
    }
    /// Where a line begins in every table of lines of its kind, which all have the same layout.
    ptrdiff_t Offset(LineKind kind, int index) const {
        return static_cast<ptrdiff_t>(index) * _strides[static_cast<int>(kind)];
    }
    /// Notes that claims of a direction were written in the lines between those of two cells.
    void NoteClaimed(int dir, Cell from, Cell to) {
        const bool inRow = SearchScratch::KindOf(dir) == LineKind::Row;
        int* const range = _claimed[dir];
        range[0] = std::min({range[0], inRow ? from.y : from.x, inRow ? to.y : to.x});
        range[1] = std::max({range[1], inRow ? from.y : from.x, inRow ? to.y : to.x});
    }
    /// Notes the claims of a diagonal scan and of its branches, from its root up to a cell.
    template <int Dir>
    void NoteScan(Cell root, Cell last) {
        NoteClaimed(Dir, root, last);
        NoteClaimed(Compass::Turn(Dir, -1), root, last);
        NoteClaimed(Compass::Turn(Dir, 1), root, last);
    }
    /// Claims a cell in range for a direction, unless it was claimed before. The caller notes the line.
    bool ClaimCell(Cell cell, int dir) {
        const bool inRow = SearchScratch::KindOf(dir) == LineKind::Row;
        uint64_t* const line = _claims[dir] + Offset(SearchScratch::KindOf(dir), inRow ? cell.y : cell.x);
        const int position = inRow ? cell.x : cell.y;
        const bool wasClaimed = PaddedLines::Test(line, position);
        PaddedLines::Set(line, position);
        return !wasClaimed;
    }
    /// Whether the cell after one in range was claimed for a straight direction. A scan from there would then stop
    /// at once, and change nothing.
    template <int Dir>
    bool IsAheadClaimed(Cell cell) const {
        constexpr LineKind Kind = SearchScratch::KindOf(Dir);
        const Cell ahead = cell + Compass::Steps[Dir];
        return PaddedLines::Test(_claims[Dir] + Offset(Kind, Kind == LineKind::Row ? ahead.y : ahead.x),
                                 Kind == LineKind::Row ? ahead.x : ahead.y);
    }
    /// Makes the walkable cells of the walker near the start or far from it, unless they are there already.
    void PrepareWalkable(bool isNear);

    const JPSFinder& _finder;
    SearchTree& _tree;
    SearchScratch& _scratch = SearchScratch::Shared();
    const CellExtent _extent = _scratch.extent;
    // The first lines of the tables. Walkable cells, stops and claims are all laid out for the same extent, so all
    // lines of one kind follow at the same stride.
    int _strides[2];
    /// By near or far, and by rows or columns.
    const uint64_t* _walkable[2][2];
    /// By near or far, and by straight direction.
    uint64_t* _stops[2][4];
    uint8_t* _hasStops[2][4];
    uint64_t* _claims[9];
    const Cell _dest = _tree.dest();
    /// By direction, the lowest and highest lines of claims written.
    int _claimed[9][2];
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
