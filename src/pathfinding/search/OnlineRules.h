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
    /// Works out where scans in a direction must stop on a line, on first use.
    template <int Dir>
    [[gnu::noinline]] void MakeStops(bool isNear, int line);
    /// The same for every case, which the one above hands on when the destination is near its line or the walker
    /// changes along it.
    template <int Dir, bool HasNear>
    [[gnu::noinline]] bool FindStraightPointSlowly(Origin origin);
    /// What the quick scan hands on: a line whose stops are not there yet or that lies by the destination, a scan
    /// that leaves `firstWord`, the word of its first cell, and one that nothing stops before the cost limit, which
    /// enters every cell it can afford.
    template <int Dir>
    [[gnu::noinline]] bool FindStraightPointOnNewLine(Origin origin);
    template <int Dir>
    [[gnu::noinline]] bool FindStraightPointFar(Origin origin, int firstWord);
    template <int Dir>
    [[gnu::noinline]] bool FindStraightPointToLimit(Origin origin);
    /// The rare ends of the quick scan at `at`: a nearer cell at `nearest` on its line, and the jump point there.
    /// `ends` holds whether there is a jump point (1) and whether the cell is nearer than the best so far (2).
    template <int Dir>
    [[gnu::noinline]] bool EndStraightScan(Origin origin, int at, int nearest, int ends);
    /// Flags the lines of the destination and those beside it, in the far walker's cells, for this search alone.
    void MarkLinesNearDest(bool isMarked);

    void FindNearest(int64_t distance, Cell cell, int dir, Origin origin) {
        if (distance < _nearest.distance)
            _nearest = {distance, cell, dir, _root, origin};
    }

    /// Notes that a scan claimed cells in the lines through a cell, for both kinds of line.
    void NoteClaimed(Cell cell) {
        _claimedRows[0] = std::min(_claimedRows[0], cell.y);
        _claimedRows[1] = std::max(_claimedRows[1], cell.y);
        _claimedColumns[0] = std::min(_claimedColumns[0], cell.x);
        _claimedColumns[1] = std::max(_claimedColumns[1], cell.x);
    }
    /// The walkable cells of the walker near the start or far from it, which are made unless they are there
    /// already. The set given for the other walker is not taken.
    WalkableCells& PrepareWalkable(bool isNear, const WalkableCells* other);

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
    uint8_t* _lineStates[2][4];
    uint64_t* _claims[9];
    const Cell _dest = _tree.dest();
    /// The lowest and highest rows and columns in which claims were written, for the directions that keep them in
    /// rows and for those that keep them in columns.
    int _claimedRows[2] = {INT32_MAX, INT32_MIN};
    int _claimedColumns[2] = {INT32_MAX, INT32_MIN};
    const CellBits& _roomyCells;
    const CellBits& _unweightedCells;
    const DetNumber _fLimit;
    /// Below this cost the finder's own footprint is free, and from there on that of its over-finder.
    const DetNumber _nearCost;
    Fallback _nearest;

    // The node that is being expanded, and how many straight and diagonal steps from it stay below the two costs.
    int _root = SearchTree::NoNode;
    int _affordableSteps = 0;
    int _nearSteps = 0;
    int _affordableDiagonals = 0;
    int _nearDiagonals = 0;
};

} // namespace Vesk
