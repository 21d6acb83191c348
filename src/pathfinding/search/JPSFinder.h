#pragma once

#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSGrid.h"
#include "pathfinding/search/JumpPoint.h"
#include "pathfinding/search/TableRules.h"
#include "platform/object/Slab.h"

#include <optional>

namespace Vesk {

/// Jump-point search for one walker, with the same paths on every device.
///
/// A finder has two grids, which are usually one: `grid` holds the dynamic weights and the walker, and `fenceGrid` the
/// walls, clearances and jump table. A cell outside either is blocked. Without grids a query gives false or its input,
/// and a cell search throws. A finder and its agent keep each other alive until `Del`.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSFinder : public Object {
public:
    VESK_SLAB_ALLOCATED(JPSFinder)

    /// Far from the start of a search, the free footprint is that of `overFinder`'s agent; with none, its own.
    JPSFinder(Ref<JPSAgent> agent, Ref<JPSFinder> overFinder);

    /// Sets both grids, and moves the agent from the old grid's list to the new one's.
    PATCHABLE void SetGrid(Ref<JPSGrid> grid, DetNumber radius);
    PATCHABLE void SetFenceGrid(Ref<JPSGrid> grid);
    /// The finder adds a margin of 0.01.
    PATCHABLE void SetRadius(DetNumber radius);
    PATCHABLE void Del();

    PROPERTY bool Valid() const { return InitedGridMap(); }
    PROPERTY bool InitedGridMap() const { return static_cast<bool>(_grid); }
    PROPERTY bool GridMapValid() const { return _grid && _fenceGrid && _grid->loadOK() && _fenceGrid->loadOK(); }
    PROPERTY int version() const { return _grid ? _grid->version() : 0; }
    /// The fence grid.
    PROPERTY Ref<JPSGrid> GridMap() const { return _fenceGrid; }
    PROPERTY int uid() const { return _agent->uid(); }

    /// The offsets of a cell's neighbours, for scripts alone.
    static inline std::vector<std::array<int, 2>> dirIndex = {{-1, 0}, {1, 0},  {0, 1},  {0, -1},
                                                              {1, 1},  {1, -1}, {-1, 1}, {-1, -1}};

    // Cells

    PATCHABLE bool IsInRange(int x, int y) const;
    PATCHABLE void AddDynamic(int x, int y, uint8_t weight);
    PATCHABLE void RemDynamic(int x, int y, uint8_t weight);
    PATCHABLE void AddAvoid(int x, int y, int id);
    PATCHABLE void RemAvoid(int x, int y, int id);
    /// The radius fits, and the cell carries no weight but the walker's own footprint.
    PATCHABLE bool MyWalkable(int x, int y, bool withinDistance) const;
    /// Whether this weight on this cell is just the walker's own footprint.
    PATCHABLE bool InMyStacle(int x, int y, uint8_t weight) const;
    PATCHABLE bool InOtherStacle(int x, int y) const;
    /// `JPSGrid::SmallStacle` for cells beyond `JPSDefine::farDis` from the last start, and false for the others.
    PATCHABLE bool FarStacle(int x, int y) const;
    PATCHABLE bool NearWall(int x, int y, DetNumber radius) const;

    // The cell search

    /// Whether the destination was reached; no node that costs more than `fLimit` is expanded. `line` gets the nodes
    /// from the start to the destination, or else to the nearest cell that was scanned. `destDistance` is not used.
    PATCHABLE bool FindPath(int startX, int startY, int destX, int destY, std::vector<Ref<JumpPoint>>& line,
                            DetNumber fLimit);
    PATCHABLE bool FindPath(int startX, int startY, int destX, int destY, float destDistance,
                            std::vector<Ref<JumpPoint>>& line, DetNumber fLimit);
    /// The same for native code, which finds the nodes in `cellPath`. Once warm, it allocates nothing, unless a patch
    /// has replaced one of the operations that the search's rules call.
    NO_SCRIPT PATCHABLE bool Search(Cell start, Cell dest, DetNumber fLimit);
    /// For tests: searches take their rules one cell at a time, through the operations that a patch may replace, as
    /// they do once a patch has replaced one of them.
    NO_SCRIPT static inline bool alwaysPlain = false;
    NO_SCRIPT std::span<const SearchTree::Node> cellPath() const { return _cellPath; }
    /// Every node of the last search, with its open list.
    NO_SCRIPT const SearchTree& tree() const { return _tree; }

    // The state of the last search, for scripts. It lasts until this finder searches again or takes a grid, whatever
    // other finders do meanwhile.

    PROPERTY Ref<JumpPoint> Dest() const { return Expose(_tree.destNode()); }
    bool IsDest(int x, int y) const { return _tree.dest() == Cell{x, y}; }
    bool IsStart(int x, int y) const { return _tree.start() == Cell{x, y}; }
    /// Claims the visit flag of a cell and direction, if it is still free.
    PATCHABLE bool CheckCanUse(int x, int y, int dir);
    PATCHABLE Ref<JumpPoint> FindHeapJumpPoint(int x, int y);
    /// The node of a cell, which is made and opened if there is none yet.
    PATCHABLE Ref<JumpPoint> Add(int x, int y, int dir, const Ref<JumpPoint>& parent);
    /// Takes the best open node. Throws when there is none.
    PATCHABLE Ref<JumpPoint> Pop();
    /// Logs and gives a map: 4 start, 7 destination, 2 node, 1 path, 8 wall, 0 free, 6 too narrow or occupied.
    PATCHABLE std::string DrawPath(const std::vector<Ref<JumpPoint>>& path);

    // World positions

    PATCHABLE bool IsOnGrid(DetVector3 pos, OUT int& x, OUT int& y) const;
    PATCHABLE bool IsOnGrid(DetVector3 pos) const;
    PATCHABLE DetVector3 GridToVec(int x, int y) const;
    PATCHABLE bool MyWalkable(DetVector3 pos) const;

    /// The cost in cells, and in world units, of the path as far as it gets; `JPSDefine::bigNum` off the grid.
    PATCHABLE DetNumber CalcF(DetVector3 from, DetVector3 to);
    PATCHABLE DetNumber CalcDis(DetVector3 from, DetVector3 to);
    PATCHABLE bool CanReach(DetVector3 from, DetVector3 to);

    /// The point to head for on `referFinder`'s path: the first free cell beyond other walkers, or the one after
    /// `JPSDefine::freeWalkStep` steps, or the last. `f` is a generous guess at its cost. A point off this finder's
    /// grid gives `pos` and a cost of 0, as a destination off it does.
    PATCHABLE DetVector3 FindTargetDest(DetVector3 pos, DetVector3 destination, const Ref<JPSFinder>& referFinder,
                                        OUT DetNumber& f);
    /// Searches from the cell of `from` and pulls the path tight. `line` gets the turns and the end, which is `dest`
    /// itself when it was reached. A `dest` off the grid leaves `line` as it was.
    PATCHABLE bool FindPath(int startX, int startY, DetVector3 from, DetVector3 dest, std::vector<DetVector3>& line,
                            DetNumber fLimit);

    // The fence grid's queries for this walker

    PATCHABLE bool NearestWalkablePosition(DetVector3 center, DetVector3 refer, DetNumber range, OUT DetVector3& pos);
    /// Here the walker's own footprint is an obstacle too.
    PATCHABLE bool NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                                   OUT DetVector3& pos) const;
    PATCHABLE DetVector3 GetLineWalkable(DetVector3 from, DetVector3 to);
    PATCHABLE DetVector3 GetLineWalkableSmall(DetVector3 from, DetVector3 to);
    PATCHABLE DetVector3 FindJumpWalkable(DetVector3 from, DetVector3 to);
    PATCHABLE DetVector3 GetLineInGrid(DetVector3 from, DetVector3 to) const;
    PATCHABLE DetVector3 GetAvoidWalkable(DetVector3 from, DetVector3 to, OUT Ref<JPSAgent>& agent, bool cross);
    PATCHABLE bool AgainstWall(DetVector3 pos, OUT DetVector3& outVec) const;
    PATCHABLE bool AgainstWall_OLD(DetVector3 pos, OUT DetVector3& outVec) const;
    PATCHABLE bool BetweenWall(DetVector3 pos, OUT bool& updown, OUT bool& leftright) const;

    NO_SCRIPT const Ref<JPSGrid>& grid() const { return _grid; }

    /// `MyWalkable`, for inner loops.
    NO_SCRIPT bool CanStandOn(Cell cell, bool withinDistance = true) const {
        if (!_grid || !_fenceGrid || !_grid->extent().Contains(cell) || !_fenceGrid->extent().Contains(cell) ||
            _fenceGrid->ClearanceAt(cell) < _clearance)
            return false;
        // Whose footprint is free is the finder's to answer: this one's near the start, the over-finder's beyond.
        const uint8_t weight = _grid->WeightAt(cell);
        return weight == 0 ||
               (withinDistance || !_overFinder ? *this : *_overFinder).InMyStacle(cell.x, cell.y, weight);
    }

private:
    friend class OnlineRules;
    /// What the plain rules search with.
    struct PlainHost;

    /// Whose footprint is no obstacle, or null.
    const JPSAgent* Walker(bool withinDistance) const {
        return (withinDistance || !_overFinder ? _agent : _overFinder->_agent).get();
    }

    void LeaveGrid();
    /// The cells that both grids have.
    CellExtent SharedExtent() const;
    /// Nothing when either end is off the grid.
    std::optional<bool> SearchBetween(DetVector3 from, DetVector3 to);
    size_t FirstNodeOutOfSight(DetVector3 from);
    DetVector3 CentreOf(Cell cell) const { return GridToVec(cell.x, cell.y); }
    Ref<JumpPoint> Expose(int node) const;
    int NodeOf(const Ref<JumpPoint>& point);

    Ref<JPSAgent> _agent;
    Ref<JPSFinder> _overFinder;
    Ref<JPSGrid> _grid;
    Ref<JPSGrid> _fenceGrid;
    DetNumber _radius;
    /// The square of the radius.
    DetNumber _clearance;

    SearchTree _tree;
    int _lastNode = SearchTree::NoNode;
    std::vector<SearchTree::Node> _cellPath;
    TableRules::DestDistances _destDis{};
    /// By node, the objects that scripts have been given for this search.
    mutable std::vector<Ref<JumpPoint>> _exposed;
};

} // namespace Vesk
