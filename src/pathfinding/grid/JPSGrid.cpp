#include "pathfinding/grid/JPSGrid.h"

#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/fixed/DetLog.h"
#include "pathfinding/grid/Clearances.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JumpTableBuilder.h"
#include "platform/object/CodePatch.h"

#include <numeric>

namespace Vesk {
namespace {

constexpr int NoMark = -1;
/// More than a map with the usual clearance cap can have.
constexpr size_t MostClearanceClasses = 64;
/// How many stamps that changed which cells carry weight a grid remembers: more than a crowd's walkers make between
/// two searches.
constexpr size_t MostChanges = 4096;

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
    // A read that has not finished would bring the cells back. The properties keep their values.
    const bool wasLoaded = _loadOK;
    WithdrawLoad();
    _loadOK = wasLoaded;
    ResetCells({}, {});
    // The sweep holds nothing but memory between ticks, and a destroyed grid has no agents to sweep.
    _line = {};
}

void JPSGrid::Install(CellExtent extent, DetVector3 corner, BakedTables tables) {
    // A read from a resource that has not finished would replace these tables later with older ones: it is withdrawn,
    // as a newer read withdraws it. Its own completion has ended it before it gets here.
    WithdrawLoad();
    _width = extent.columns - 1;
    _height = extent.rows - 1;
    _corner = corner;
    _isCornerNear = IsNear(corner.x) && IsNear(corner.z);
    _loadOK = true;
    ResetCells(extent, std::move(tables));
}

void JPSGrid::WithdrawLoad() {
    if (!std::exchange(_isLoading, false))
        return;
    _loadOK = _loadOKBeforeLoad;
    if (const Action cancel = std::exchange(_cancelLoad, {}))
        cancel();
}

void JPSGrid::ResetCells(CellExtent extent, BakedTables tables) {
    NewEdition();
    _cellsEdition = _changesFrom = _edition;
    _changes.clear();
    _extent = extent;
    _baked = std::move(tables);
    CompactClearances();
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

void JPSGrid::CompactClearances() {
    _clearanceSteps.clear();
    _clearanceUnit = 0;
    // Baked clearances are whole counts of a cell's area; those of a file may be anything.
    int64_t unit = 0;
    for (const DetNumber clearance : _baked.clearances) {
        const int64_t raw = clearance.numer();
        if (raw < 0)
            return;
        if (raw != 0 && (unit == 0 || raw % unit != 0))
            unit = std::gcd(unit, raw);
    }
    unit = std::max<int64_t>(unit, 1);
    _clearanceSteps.resize(_baked.clearances.size());
    for (size_t index = 0; index < _clearanceSteps.size(); ++index) {
        const int64_t steps = _baked.clearances[index].numer() / unit;
        if (steps > UINT8_MAX) {
            _clearanceSteps = {};
            return;
        }
        _clearanceSteps[index] = static_cast<uint8_t>(steps);
    }
    _clearanceUnit = unit;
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

Cell JPSGrid::GuardedCellOf(DetVector3 pos, DetNumber scale) const {
    return {DetNumber::Floor((pos.x - _corner.x) * scale), DetNumber::Floor((pos.z - _corner.z) * scale)};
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
    // At four cells a unit, the usual scale, the divisions come out whole: a cell is 2,500 ten-thousandths, half of
    // it 1,250.
    if (JPSMgr::scale == DetNumber(4)) [[likely]] {
        const DetNumber halfCell = DetNumber::FromRaw(1250);
        return {_corner.x + DetNumber::FromRaw(int64_t{x} * 2500) + halfCell, ground,
                _corner.z + DetNumber::FromRaw(int64_t{y} * 2500) + halfCell};
    }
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
                const Cell next = cell + step;
                return _extent.Contains(next) && !IsWall(next.x, next.y);
            };
            if (const size_t index = _extent.IndexOf(cell);
                IsWall(x, y) && std::ranges::any_of(Compass::Steps, leadsToFreeCell))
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

namespace {

int64_t CountOf(CellRect cells) {
    return cells.low.x > cells.high.x || cells.low.y > cells.high.y
               ? 0
               : int64_t{cells.high.x - cells.low.x + 1} * (cells.high.y - cells.low.y + 1);
}

} // namespace

void JPSGrid::Stamp(CellRect cells, int change) {
    Restamp({}, 0, cells, change);
}

void JPSGrid::Restamp(CellRect from, int fromChange, CellRect to, int toChange) {
    from = from.ClippedTo(_extent);
    to = to.ClippedTo(_extent);
    // Every cell of each stamp advances the version by one step, and nothing reads it between the steps.
    AdvanceVersion(CountOf(from) + CountOf(to));
    // A stamp of no cells, or of a change that a byte does not see, changes no weight.
    const uint8_t fromStep = CountOf(from) != 0 ? static_cast<uint8_t>(-fromChange) : 0;
    const uint8_t toStep = CountOf(to) != 0 ? static_cast<uint8_t>(toChange) : 0;
    if (fromStep == 0 && toStep == 0)
        return;
    // A footprint that stays where it was, with the same weight, changes none either.
    if (from.low == to.low && from.high == to.high && static_cast<uint8_t>(fromStep + toStep) == 0)
        return;
    // The cells of both, and those between, whose weights may change.
    const CellRect cells = fromStep == 0 ? to
                           : toStep == 0
                               ? from
                               : CellRect{{std::min(from.low.x, to.low.x), std::min(from.low.y, to.low.y)},
                                          {std::max(from.high.x, to.high.x), std::max(from.high.y, to.high.y)}};

    // A cell that was free gains weight, and one that becomes free loses it: both flip between weighted and not. The
    // flips of a column's cells in one word are gathered, and each row's word flips on its own; none takes a branch.
    const size_t rowWords = _unweighted.rowWords();
    uint64_t* const rows = _unweighted.Line(LineKind::Row, 0);
    int gained = 0, lost = 0;
    const auto add = [&](int x, int low, int high, uint8_t step) {
        if (step == 0 || low > high)
            return;
        uint8_t* const column = &_weights[_extent.IndexOf({x, 0})];
        uint64_t* const columnBits = _unweighted.Line(LineKind::Column, x);
        const uint64_t rowBit = uint64_t{1} << (x & 63);
        uint64_t* row = rows + low * rowWords + (x >> 6);
        for (int y = low; y <= high;) {
            const int wordEnd = std::min(high, y | 63);
            uint64_t flips = 0;
            for (; y <= wordEnd; ++y, row += rowWords) {
                const uint8_t before = column[y];
                const auto after = static_cast<uint8_t>(before + step);
                column[y] = after;
                // The step is not zero, so at most one of the two holds.
                const uint64_t flip = (before == 0) | (after == 0);
                gained += before == 0;
                lost += after == 0;
                flips |= flip << (y & 63);
                *row ^= rowBit & (0 - flip);
            }
            columnBits[wordEnd >> 6] ^= flips;
        }
    };
    // Each column in runs of cells that both stamps, one or none cover; a cell that both cover with opposite changes
    // keeps its weight.
    const auto within = [](int at, int low, int high) { return at >= low && at <= high; };
    for (int x = cells.low.x; x <= cells.high.x; ++x) {
        const bool inFrom = fromStep != 0 && within(x, from.low.x, from.high.x);
        const bool inTo = toStep != 0 && within(x, to.low.x, to.high.x);
        const int low = std::max(from.low.y, to.low.y), high = std::min(from.high.y, to.high.y);
        if (inFrom && inTo && low <= high) {
            add(x, from.low.y, low - 1, fromStep);
            add(x, to.low.y, low - 1, toStep);
            add(x, low, high, static_cast<uint8_t>(fromStep + toStep));
            add(x, high + 1, from.high.y, fromStep);
            add(x, high + 1, to.high.y, toStep);
        } else {
            if (inFrom)
                add(x, from.low.y, from.high.y, fromStep);
            if (inTo)
                add(x, to.low.y, to.high.y, toStep);
        }
    }
    if (gained == 0 && lost == 0)
        return;
    _dynamicCount += gained - lost;
    NewEdition();
    if (_changes.size() == MostChanges) {
        // Those who know an edition before this one can no longer be told what changed since.
        _changes.clear();
        _changesFrom = _edition - 1;
    }
    _changes.push_back({_edition, cells});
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
    // The builder tests blocked cells as `PrepareWall` does, and asks it once a patch has replaced it.
    static const RedirectionWatch wallTestStandsIn = {CodePatch::CodeOf(&JPSGrid::PrepareWall)};
    if (wallTestStandsIn.IsAnyRedirected())
        JumpTableBuilder<true>(*this, _baked.jumps).Build();
    else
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
