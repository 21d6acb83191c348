#include "pathfinding/grid/JPSGrid.h"

#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/fixed/DetLog.h"
#include "pathfinding/grid/Clearances.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JumpTableBuilder.h"

namespace Vesk {
namespace {

constexpr int NoMark = -1;
/// More than a map with the usual clearance cap can have.
constexpr size_t MostClearanceClasses = 64;
/// How many changes of weighted cells a grid remembers: more than a crowd's walkers make between two searches.
constexpr size_t MostFlips = 4096;

} // namespace

JPSGrid::~JPSGrid() {
    if (const Action cancel = std::exchange(_cancelLoad, {}))
        cancel();
}

void JPSGrid::InitGrid(const std::vector<std::vector<DetNumber>>& vs, int width, int height, int maxRadius,
                       DetVector3 corner) {
    if (width < 0 || height < 0)
        throw ArgumentError("The width and height of a grid cannot be negative");
    if (std::ssize(vs) <= width ||
        std::any_of(vs.begin(), vs.begin() + width + 1, [&](auto& column) { return std::ssize(column) <= height; }))
        throw ArgumentError("The height table is smaller than the grid");

    const CellExtent extent{width + 1, height + 1};
    BakedTables tables;
    for (int x = 0; x <= width; ++x)
        for (int y = 0; y <= height; ++y) {
            const bool isWall = vs[x][y] == JPSDefine::smallNum;
            tables.walls.push_back(isWall);
            tables.heights.push_back(isWall ? DetNumber::zero() : vs[x][y]);
        }
    tables.clearances = MeasureClearances(extent, tables.walls, maxRadius, JPSMgr::scale.intValue());
    tables.jumps.resize(extent.count());

    AdvanceVersion();
    Install(extent, corner, std::move(tables));
    CalcPrepareGrid();
}

Ref<JPSGrid> JPSGrid::Clone() const {
    if (_extent.count() == 0)
        throw Error("A grid that is empty or destroyed cannot be cloned");
    Ref<JPSGrid> copy = New<JPSGrid>();
    copy->_notCopy = false;
    copy->Install(_extent, _corner, _baked);
    return copy;
}

void JPSGrid::SetNotCopy() {
    _notCopy = true;
}

void JPSGrid::Destroy() {
    // The agents' finders may hold the last references to this grid.
    const Ref self(this);
    ResetCells({}, {});
    // The sweep holds nothing but memory between ticks, and a destroyed grid has no agents to sweep.
    _line = {};
}

void JPSGrid::Install(CellExtent extent, DetVector3 corner, BakedTables tables) {
    _width = extent.columns - 1;
    _height = extent.rows - 1;
    _corner = corner;
    _loadOK = true;
    ResetCells(extent, std::move(tables));
}

void JPSGrid::ResetCells(CellExtent extent, BakedTables tables) {
    NewEdition();
    _cellsEdition = _flipsFrom = _edition;
    _flips.clear();
    _extent = extent;
    _baked = std::move(tables);
    _areJumpRecordsStale = true;
    _positionTypes = std::vector<GridPositionType>();
    _clearanceClasses.clear();

    _weights = std::vector<uint8_t>(extent.count());
    _avoidMarks = std::vector<int>(extent.count(), NoMark);
    _dynamicCount = 0;
    _unweighted = CellBits(extent);
    for (int x = 0; x < extent.columns; ++x)
        for (int y = 0; y < extent.rows; ++y)
            _unweighted.Flip({x, y});

    _jPSCount = 0;
    _heap.clear();
    _jPSAgents.clear();
}

void JPSGrid::Log() const {
    std::string text = "width : " + std::to_string(_width) + " height : " + std::to_string(_height);
    for (int x = 0; x < _extent.columns; ++x) {
        text += '\n';
        for (int y = 0; y < _extent.rows; ++y)
            text += WallAt({x, y}) ? '8' : '0';
    }
    DetLog::Info(text);
}

Cell JPSGrid::Checked(int x, int y) const {
    if (!IsInRange(x, y))
        throw ArgumentError("Cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the grid");
    return {x, y};
}

bool JPSGrid::IsOnGrid(DetVector3 pos, int& x, int& y) const {
    const Cell cell = CellOf(pos);
    x = cell.x;
    y = cell.y;
    return _extent.Contains(cell);
}

bool JPSGrid::IsOnGrid(DetVector3 pos) const {
    return _extent.Contains(CellOf(pos));
}

DetVector3 JPSGrid::GridToVec(int x, int y) const {
    const DetNumber ground = _baked.heights[_extent.IndexOf(Checked(x, y))];
    const DetNumber halfCell = (1 / JPSMgr::scale) / 2;
    return {_corner.x + x / JPSMgr::scale + halfCell, ground, _corner.z + y / JPSMgr::scale + halfCell};
}

int JPSGrid::GetUIDOnGrid(DetVector3 pos, DetNumber scale) const {
    const Cell cell = CellOf(pos, scale);
    return _extent.Contains(cell) ? cell.y + cell.x * _height : -1;
}

void JPSGrid::CalcEdge() {
    _positionTypes.assign(_extent.count(), GridPositionType::Normal);
    if (_positionTypes.empty())
        return;

    std::vector<bool> isOuter(_extent.count());
    isOuter[0] = true;
    for (std::vector<Cell> open{{0, 0}}; !open.empty();) {
        const Cell cell = open.back();
        open.pop_back();
        for (const Cell step : Compass::Steps)
            if (const Cell next = cell + step; IsWall(next.x, next.y) && !isOuter[_extent.IndexOf(next)]) {
                isOuter[_extent.IndexOf(next)] = true;
                open.push_back(next);
            }
    }

    for (int x = 0; x <= _width; ++x)
        for (int y = 0; y <= _height; ++y) {
            const Cell cell{x, y};
            const auto leadsToFreeCell = [&](Cell step) {
                return _extent.Contains(cell + step) && !WallAt(cell + step);
            };
            if (const size_t index = _extent.IndexOf(cell);
                WallAt(cell) && std::ranges::any_of(Compass::Steps, leadsToFreeCell))
                _positionTypes[index] = isOuter[index] ? GridPositionType::OuterEdge : GridPositionType::Edge;
        }
}

GridPositionType JPSGrid::GetGridPositionType(int x, int y) {
    if (!IsInRange(x, y))
        return GridPositionType::Null;
    if (_positionTypes.empty())
        CalcEdge();
    return _positionTypes[_extent.IndexOf({x, y})];
}

bool JPSGrid::IsEdge(int x, int y) {
    return IsInRange(x, y) && GetGridPositionType(x, y) != GridPositionType::Normal;
}

bool JPSGrid::IsOuterEdge(int x, int y) {
    return GetGridPositionType(x, y) == GridPositionType::OuterEdge;
}

void JPSGrid::AddDynamic(int x, int y, uint8_t weight) {
    Stamp({{x, y}, {x, y}}, weight);
}

void JPSGrid::RemDynamic(int x, int y, uint8_t weight) {
    Stamp({{x, y}, {x, y}}, -weight);
}

void JPSGrid::Stamp(CellRect cells, int change) {
    cells = cells.ClippedTo(_extent);
    for (int x = cells.low.x; x <= cells.high.x; ++x)
        for (int y = cells.low.y; y <= cells.high.y; ++y) {
            uint8_t& weight = _weights[_extent.IndexOf({x, y})];
            const bool wasFree = weight == 0;
            weight = static_cast<uint8_t>(weight + change);
            if (wasFree != (weight == 0)) {
                _dynamicCount += wasFree ? 1 : -1;
                _unweighted.Flip({x, y});
                NewEdition();
                if (_flips.size() == MostFlips) {
                    // Those who know an edition before this one can no longer be told what changed since.
                    _flips.clear();
                    _flipsFrom = _edition - 1;
                }
                _flips.emplace_back(_edition, Cell{x, y});
            }
            AdvanceVersion();
        }
}

void JPSGrid::AddAvoid(int x, int y, int id) {
    if (IsInRange(x, y))
        _avoidMarks[_extent.IndexOf({x, y})] = id;
}

void JPSGrid::RemAvoid(int x, int y, int id) {
    if (IsInRange(x, y) && GetAvoid(x, y) == id)
        AddAvoid(x, y, NoMark);
}

int JPSGrid::GetAvoid(int x, int y) const {
    return _avoidMarks[_extent.IndexOf(Checked(x, y))];
}

std::pair<DetNumber, DetNumber> JPSGrid::ClearanceClassOf(DetNumber clearance) const {
    CellsWithClearance(clearance);
    for (const ClearanceClass& known : _clearanceClasses)
        if (known.above < clearance && clearance <= known.upTo)
            return {known.above, known.upTo};
    return {clearance, clearance};
}

const CellBits& JPSGrid::CellsWithClearance(DetNumber clearance) const {
    for (const ClearanceClass& known : _clearanceClasses)
        if (known.above < clearance && clearance <= known.upTo)
            return known.cells;

    ClearanceClass made{DetNumber::FromRaw(INT64_MIN), DetNumber::FromRaw(INT64_MAX), CellBits(_extent)};
    for (int x = 0; x < _extent.columns; ++x)
        for (int y = 0; y < _extent.rows; ++y)
            if (const DetNumber here = ClearanceAt({x, y}); here >= clearance) {
                made.cells.Flip({x, y});
                made.upTo = std::min(made.upTo, here);
            } else {
                made.above = std::max(made.above, here);
            }

    if (_clearanceClasses.size() == MostClearanceClasses)
        _clearanceClasses.erase(_clearanceClasses.begin());
    return _clearanceClasses.emplace_back(std::move(made)).cells;
}

void JPSGrid::CalcPrepareGrid() {
    JumpTableBuilder(*this, _baked.jumps).Build();
    _areJumpRecordsStale = true;
}

const JumpRecords& JPSGrid::jumpRecords() const {
    if (_areJumpRecordsStale) {
        _jumpRecords.Build(_extent, _baked.jumps);
        _areJumpRecordsStale = false;
    }
    return _jumpRecords;
}

int JPSGrid::GetPrepareGrid(int x, int y, int k) const {
    return At(JumpsAt(Checked(x, y)), k);
}

bool JPSGrid::PrepareWall(int x, int y) const {
    return WallAt(Checked(x, y)) || WeightAt({x, y}) != 0;
}

} // namespace Vesk
