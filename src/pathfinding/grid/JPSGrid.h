#pragma once

#include "pathfinding/crowd/JPSLine.h"
#include "pathfinding/fixed/DetVector3.h"
#include "pathfinding/grid/CellBits.h"
#include "pathfinding/grid/JPSMgr.h"
#include "pathfinding/grid/JumpRecords.h"
#include "platform/object/Delegate.h"

#include <optional>
#include <span>

namespace Vesk {

class JPSAgent;
class JPSFinder;
class LuaReader;

/// Where a cell lies among the walls. An edge is a wall beside a free cell; an outer one is joined to cell (0, 0).
enum class SCRIPT_CLASS("Brenn.BrennEngine.Base") GridPositionType { Normal, Edge, OuterEdge, Null };

/// Where one can walk on one layer of a map: square cells on the XZ plane, with the agents that stand on them.
///
/// Each cell has a wall flag, a ground height, a clearance (the squared distance to the nearest wall) and the sum of
/// the dynamic weights stamped on it. A radius fits a cell when its square does not exceed the clearance, so a radius
/// below 0.01 fits walls too. For a cell outside the grid, queries answer false and changes do nothing, unless they say
/// that they throw. An empty or destroyed grid has no cells.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSGrid : public Object {
public:
    /// Cancels a read that has not finished.
    ~JPSGrid() override;

    /// Bakes the grid from ground heights `vs[x][y]`, in which `JPSDefine::smallNum` is a wall. `width` and `height`
    /// are the largest indices, `maxRadius` caps the clearance in world units, and `corner` is the low corner of cell
    /// (0, 0).
    PATCHABLE void InitGrid(const std::vector<std::vector<DetNumber>>& vs, int width, int height, int maxRadius,
                            DetVector3 corner);
    /// A copy of what was baked, without weights, marks or agents. It does not number its agents until `SetNotCopy`.
    PATCHABLE Ref<JPSGrid> Clone() const;
    PATCHABLE void SetNotCopy();
    /// Drops the cells and the agents. The properties keep their values.
    PATCHABLE void Destroy();
    /// Logs a map of the walls.
    PATCHABLE void Log() const;

    // Grid files. An entry holds the corner, the largest indices, and then per cell, x outer, the walls, the ground
    // heights, the clearances and the nine jump-table slots; docs/content.md has the bytes.

    /// Reads the grid from the entry of that name in the grid container that `JPSMgr::LoadTotal` opened. A missing,
    /// short or malformed entry leaves the grid as it was and `loadOK` as it was, and logs an error that says why.
    PATCHABLE void ReadFromFile(const std::string& name);
    /// Reads the grid from a text resource, later or at once. `loadOK` is false until then, and stays false when
    /// there was nothing to read, which is logged; `action` is called with the grid either way. A bake, a read or
    /// `Destroy` before then withdraws the load, as `CloseLoad` does.
    PATCHABLE void LoadFromFile(std::string fileName, Delegate<void(Ref<JPSGrid> grid)> action = {});
    /// Cancels a `LoadFromFile` that has not finished, which then calls nothing, and gives `loadOK` back its value.
    PATCHABLE void CloseLoad();
    /// Writes the grid's entry to a file. A failed write is logged, not reported. Throws for a grid without cells.
    PATCHABLE void WriteToFile(const std::string& fileName) const;
    /// The entry's bytes, as `WriteToFile` writes them.
    NO_SCRIPT Bytes EntryBytes() const;
    /// Reads an entry from the reader's position. False, with nothing changed but the version, when it is short or
    /// has a negative extent.
    NO_SCRIPT bool _ReadFromFile(LuaReader& reader);

    /// The largest indices, not the counts.
    PROPERTY int width() const { return _width; }
    PROPERTY int height() const { return _height; }
    /// Counts bakes, reads and changes of dynamic weight, from 0 to 99999 and round again.
    PROPERTY int version() const { return _version; }
    PROPERTY bool loadOK() const { return _loadOK; }
    /// How many cells carry dynamic weight.
    PROPERTY int dynamicCount() const { return _dynamicCount; }

    /// Searches use the jump table instead of scanning.
    bool usePrepare = false;

    // Coordinates

    bool IsInRange(int x, int y) const { return _extent.Contains({x, y}); }
    /// Gives the cell even when it lies outside.
    PATCHABLE bool IsOnGrid(DetVector3 pos, OUT int& x, OUT int& y) const;
    PATCHABLE bool IsOnGrid(DetVector3 pos) const;
    /// The centre of a cell, at its ground height. Throws outside the grid.
    PATCHABLE DetVector3 GridToVec(int x, int y) const;
    /// A number for the cell under another scale, or -1. The top cell of a column shares its number with the bottom
    /// cell of the next, as it does on peers.
    PATCHABLE int GetUIDOnGrid(DetVector3 pos, DetNumber scale) const;

    // Walls

    PATCHABLE bool IsWall(int x, int y) const;
    /// Works out the position types. The three queries do so themselves when they need to.
    PATCHABLE void CalcEdge();
    PATCHABLE GridPositionType GetGridPositionType(int x, int y);
    PATCHABLE bool IsEdge(int x, int y);
    PATCHABLE bool IsOuterEdge(int x, int y);
    /// The radius fits.
    PATCHABLE bool WalkableWidth(int x, int y, DetNumber radius) const;
    /// The radius fits, with at most `JPSDefine::nearWallDis` to spare.
    PATCHABLE bool NearWall(int x, int y, DetNumber radius) const;
    /// Whether walls stand within the radius on both sides, along y or along x.
    PATCHABLE bool BetweenWall(int x, int y, DetNumber radius, OUT bool& updown, OUT bool& leftright) const;
    /// For a radius that does not fit, the centre of the nearest cell with more room. The old form looks only at the
    /// neighbours. Neither asks the finder.
    PATCHABLE bool AgainstWall(int x, int y, const Ref<JPSFinder>& finder, DetNumber radius,
                               OUT DetVector3& outVec) const;
    PATCHABLE bool AgainstWall_OLD(int x, int y, const Ref<JPSFinder>& finder, DetNumber radius,
                                   OUT DetVector3& outVec) const;

    // Dynamic obstacles ("stacles") and avoid marks

    /// A cell's sum wraps as a byte, so that removing always undoes adding.
    PATCHABLE void AddDynamic(int x, int y, uint8_t weight);
    PATCHABLE void RemDynamic(int x, int y, uint8_t weight);
    /// Reserves a cell for the agent with this number, or ends that agent's reservation.
    PATCHABLE void AddAvoid(int x, int y, int id);
    PATCHABLE void RemAvoid(int x, int y, int id);
    /// -1 for none. Throws outside the grid.
    PATCHABLE int GetAvoid(int x, int y) const;

    /// The radius fits and the cell carries no weight. The second form takes one cell off the radius first.
    PATCHABLE bool Walkable(int x, int y, DetNumber radius, bool debug = false) const;
    PATCHABLE bool Walkable2(int x, int y, DetNumber radius, bool debug = false) const;
    PATCHABLE bool Walkabledynamic(int x, int y) const;
    /// The same, where the footprint of the finder's own agent is no obstacle.
    PATCHABLE bool MyWalkable(int x, int y, const Ref<JPSFinder>& finder, DetNumber radius) const;
    PATCHABLE bool MyWalkabledynamic(int x, int y, const Ref<JPSFinder>& finder, DetNumber radius) const;
    /// Both say whether the cell carries weight other than that footprint, and ignore the radius.
    PATCHABLE bool IsOtherStacle(int x, int y, const Ref<JPSFinder>& finder, DetNumber radius) const;
    PATCHABLE bool InMyStacle(int x, int y, const Ref<JPSFinder>& finder, float radius) const;
    /// The radius fits, and nothing that stands still covers the cell.
    PATCHABLE bool SmallStacle(int x, int y, DetNumber radius) const;

    // Lines and nearest cells. With a finder these ask it whether a cell is walkable, and the radius is not used.
    // The "Small" forms need one.

    /// Whether every cell of the line is walkable, the first aside.
    PATCHABLE bool LineWalkable(int x1, int y1, int x2, int y2, DetNumber radius, const Ref<JPSFinder>& finder) const;
    PATCHABLE bool LineWalkableSmall(int x1, int y1, int x2, int y2, DetNumber radius,
                                     const Ref<JPSFinder>& finder) const;
    /// How far a straight walk gets, sampled once to a cell: before it leaves the grid, before a cell that is not
    /// walkable, or before a cell that another agent has reserved.
    PATCHABLE DetVector3 GetLineInGrid(DetVector3 from, DetVector3 to) const;
    PATCHABLE DetVector3 GetLineWalkable(DetVector3 from, DetVector3 to, DetNumber radius,
                                         const Ref<JPSFinder>& finder) const;
    PATCHABLE DetVector3 GetLineWalkableSmall(DetVector3 from, DetVector3 to, DetNumber radius,
                                              const Ref<JPSFinder>& finder) const;
    PATCHABLE DetVector3 GetAvoidWalkable(DetVector3 from, DetVector3 to, DetNumber radius,
                                          const Ref<JPSFinder>& finder, OUT Ref<JPSAgent>& agent, bool cross) const;
    /// Where a jump lands: the centre of the first walkable cell on the way back from `to`, or else `from`.
    PATCHABLE DetVector3 FindJumpWalkable(DetVector3 from, DetVector3 to, DetNumber radius,
                                          const Ref<JPSFinder>& finder) const;
    /// The centre of a walkable cell in the nearest ring around `center`, as close to `refer` as can be.
    PATCHABLE bool NearestWalkablePosition(DetVector3 center, DetVector3 refer, OUT DetVector3& pos, DetNumber range,
                                           DetNumber radius, const Ref<JPSFinder>& finder) const;
    /// The first walkable cell in the rings that lie wholly on the grid, or else the nearest cell of any kind.
    PATCHABLE void GetNearestWalkable(DetVector3 pos, DetNumber radius, OUT int& x, OUT int& y,
                                      DetNumber calcLen) const;

    // The jump table (see JumpTableBuilder)

    /// Brings the table up to date with the dynamic weights.
    PATCHABLE void CalcPrepareGrid();
    /// These two throw outside the grid.
    PATCHABLE int GetPrepareGrid(int x, int y, int k) const;
    PATCHABLE bool PrepareWall(int x, int y) const;

    // Agents

    PATCHABLE void AddJPSAgent(const Ref<JPSAgent>& agent);
    PATCHABLE void RemoveJPSAgent(const Ref<JPSAgent>& agent);
    /// One logic tick: the agents whose turn it is plan again, nearest to their goal first, and then all move.
    PATCHABLE void UpdateFrame(int frame);
    NO_SCRIPT std::span<const Ref<JPSAgent>> agents() const { return _jPSAgents; }
    /// Ticks between two plans of an agent; at least 1.
    PROPERTY static int jPSInter() { return _jPSInter; }
    PROPERTY static void setJPSInter(int stride);

    // For searches and agents. What takes a Cell expects it to be in range.

    using JumpSlots = std::array<int32_t, 9>;

    NO_SCRIPT CellExtent extent() const { return _extent; }
    NO_SCRIPT Cell CellOf(DetVector3 pos, DetNumber scale = JPSMgr::scale) const {
        // Near the origin the difference can neither saturate nor have its digits cut in the product, which is then
        // the plain one: the same cell, without the tests.
        if (IsNear(pos.x) && IsNear(pos.z) && _isCornerNear) [[likely]] {
            const int64_t dx = pos.x.numer() - _corner.x.numer(), dz = pos.z.numer() - _corner.z.numer();
            // At four cells a unit, the usual scale, the product is four times the difference, in whole units
            // of 10,000: a cell is 2,500 ten-thousandths.
            if (scale == DetNumber(4)) [[likely]]
                return {FloorOfQuotient(dx, 2500), FloorOfQuotient(dz, 2500)};
            if (IsNear(scale))
                return {FloorOfScaled(dx, scale.numer()), FloorOfScaled(dz, scale.numer())};
        }
        return GuardedCellOf(pos, scale);
    }
    NO_SCRIPT bool WallAt(Cell cell) const { return _baked.walls[_extent.IndexOf(cell)]; }
    NO_SCRIPT DetNumber ClearanceAt(Cell cell) const {
        const size_t index = _extent.IndexOf(cell);
        if (_clearanceUnit != 0) [[likely]]
            return DetNumber::FromRaw(int64_t{_clearanceSteps[index]} * _clearanceUnit);
        return _baked.clearances[index];
    }
    NO_SCRIPT const JumpSlots& JumpsAt(Cell cell) const { return _baked.jumps[_extent.IndexOf(cell)]; }
    /// The jump table as searches read it, made again on first use after the table has changed.
    NO_SCRIPT const JumpRecords& jumpRecords() const;
    NO_SCRIPT uint8_t WeightAt(Cell cell) const { return _weights[_extent.IndexOf(cell)]; }
    /// What `WallAt` and `WeightAt` read, by the index of a cell in the extent, for loops that step through cells.
    NO_SCRIPT const uint8_t* wallsByIndex() const { return _baked.walls.data(); }
    NO_SCRIPT const uint8_t* weightsByIndex() const { return _weights.data(); }
    /// Adds to the weight of each cell of the rectangle that is in range.
    NO_SCRIPT void Stamp(CellRect cells, int change);
    /// What `Stamp` of the first rectangle with the opposite of the first change and then of the second with the
    /// second does, in one pass over the cells of both: a footprint that moves, or stays.
    NO_SCRIPT void Restamp(CellRect from, int fromChange, CellRect to, int toChange);
    /// The cells without dynamic weight.
    NO_SCRIPT const CellBits& unweightedCells() const { return _unweighted; }
    /// Changes whenever the walls, the clearances or the set of cells with weight change, and no two grids ever share
    /// one, so that what was worked out from those can be kept until it does.
    NO_SCRIPT uint64_t edition() const { return _edition; }
    /// Changes only when the walls and clearances are replaced, and no two grids ever share one.
    NO_SCRIPT uint64_t cellsEdition() const { return _cellsEdition; }
    /// A stamped rectangle in which some cells gained or lost all their weight, with the edition that it made.
    struct WeightChange {
        uint64_t edition;
        CellRect cells;
    };
    /// The rectangles stamped after `edition` in which cells gained or lost all their weight, in order, or none when
    /// the grid cannot tell: it remembers its last few thousand since its cells were replaced. A cell of a rectangle
    /// may have kept its weight, or lost and gained it again.
    NO_SCRIPT std::optional<std::span<const WeightChange>> ChangesSince(uint64_t edition) const {
        if (edition < _changesFrom || edition > _edition)
            return std::nullopt;
        // The changes are in the order of their editions.
        const auto first = std::ranges::upper_bound(_changes, edition, {}, &WeightChange::edition);
        return std::span(first, _changes.end());
    }
    /// The cells with at least this clearance. The result is good until the next call.
    NO_SCRIPT const CellBits& CellsWithClearance(DetNumber clearance) const;
    /// The clearances above the first and up to the second give the same cells as this one.
    NO_SCRIPT std::pair<DetNumber, DetNumber> ClearanceClassOf(DetNumber clearance) const;

private:
    /// What a grid file holds for each cell.
    struct BakedTables {
        std::vector<uint8_t> walls;
        std::vector<DetNumber> heights;
        std::vector<DetNumber> clearances;
        std::vector<JumpSlots> jumps;
    };

    /// The answer of `CellsWithClearance` for every clearance above `above` and up to `upTo`.
    struct ClearanceClass {
        DetNumber above;
        DetNumber upTo;
        CellBits cells;
    };

    /// `_ReadFromFile`, which gives what is wrong with the entry, or nothing when it was read.
    std::string ReadEntry(LuaReader& reader);
    /// What `CloseLoad` does, for the code that replaces the tables.
    void WithdrawLoad();
    void Install(CellExtent extent, DetVector3 corner, BakedTables tables);
    void ResetCells(CellExtent extent, BakedTables tables);
    /// Keeps the clearances as small multiples of one unit, when they all are.
    void CompactClearances();
    /// Raw counts below 500,000,000 in size, whose differences and products need none of the arithmetic's guards.
    static constexpr bool IsNear(DetNumber value) { return value.numer() > -NearLimit && value.numer() < NearLimit; }
    /// `Floor` of a difference of two near raw counts times a near scale, as `CellOf` works it out.
    static constexpr int FloorOfScaled(int64_t difference, int64_t scale) {
        return FloorOfQuotient(difference * scale / DetNumber::denom(), DetNumber::denom());
    }
    static constexpr int FloorOfQuotient(int64_t dividend, int64_t divisor) {
        const int64_t whole = dividend / divisor;
        return static_cast<int>(whole - (dividend % divisor < 0));
    }
    static constexpr int64_t NearLimit = 500'000'000;
    /// `CellOf` with every guard of the arithmetic.
    [[gnu::noinline]] Cell GuardedCellOf(DetVector3 pos, DetNumber scale) const;

    void AdvanceVersion() { _version = _version == 99999 ? 0 : _version + 1; }
    /// As many steps of `AdvanceVersion`.
    void AdvanceVersion(int64_t steps) { _version = static_cast<int>((_version + steps) % 100000); }
    void NewEdition() { _edition = ++_lastEdition; }
    Cell Checked(int x, int y) const;

    /// The cell test of the line and nearest queries: with a finder its `MyWalkable`, without one `Walkable`.
    struct CellTest {
        const JPSGrid* grid;
        const JPSFinder* finder;
        DetNumber radius;
        /// The finder's test may be made without a call.
        bool isInline;
        bool operator()(Cell cell) const;
    };
    CellTest WalkableFinder(DetNumber radius, const JPSFinder* finder) const;
    bool IsRoomier(Cell candidate, Cell than, DetVector3& centre) const;
    template <class Test>
    DetVector3 WalkSegment(DetVector3 from, DetVector3 to, Test mayEnter) const;

    void ReplanDueAgents(int frame);
    void Push(Ref<JPSAgent> agent);
    Ref<JPSAgent> Pop();

    static inline int _jPSInter = 10;
    static inline uint64_t _lastEdition = 0;

    CellExtent _extent;
    int _width = 0;
    int _height = 0;
    DetVector3 _corner;
    /// Both of the corner's coordinates are near, for `CellOf`.
    bool _isCornerNear = true;
    int _version = 0;
    uint64_t _edition = 0;
    uint64_t _cellsEdition = 0;
    /// The rectangles in which weight came or went since `_changesFrom`.
    std::vector<WeightChange> _changes;
    uint64_t _changesFrom = 0;
    bool _loadOK = false;

    BakedTables _baked;
    /// The clearances, each `_clearanceUnit` raw counts times its entry here, in an eighth of the room: a crowd looks
    /// at the clearance of each walker's cell in every tick, and the table then stays in the nearer caches. Empty, with
    /// a unit of 0, when some clearance is no such multiple, and `_baked` answers.
    std::vector<uint8_t> _clearanceSteps;
    int64_t _clearanceUnit = 0;
    mutable JumpRecords _jumpRecords;
    mutable bool _areJumpRecordsStale = true;
    std::vector<GridPositionType> _positionTypes;
    mutable std::vector<ClearanceClass> _clearanceClasses;

    std::vector<uint8_t> _weights;
    CellBits _unweighted;
    int _dynamicCount = 0;
    std::vector<int> _avoidMarks;

    bool _notCopy = true;
    std::vector<Ref<JPSAgent>> _jPSAgents;
    /// How many of the list the schedule looks at. Copies never count up, and every removal counts down.
    int _jPSCount = 0;
    std::vector<Ref<JPSAgent>> _heap;
    JPSLine _line;

    /// Withdraws the pending `LoadFromFile`; empty when none is pending.
    Action _cancelLoad;
    bool _isLoading = false;
    bool _loadOKBeforeLoad = false;
};

} // namespace Vesk
