#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSUtil.h"
#include "pathfinding/search/JPSFinder.h"
#include "platform/object/CodePatch.h"

namespace Vesk {
namespace {

/// Larger than any grid, and small enough to add to a cell.
constexpr int LongestSide = 1 << 29;

} // namespace

void JPSAgent::setOriginRadius(DetNumber radius) {
    _originRadius = radius;
    _isReduced = false;
    // The finders and the footprint follow even when the current radius happens to be the new one.
    _radius = DetNumber(-1);
    setRadius(radius);
}

void JPSAgent::setRadius(DetNumber radius) {
    if (radius == _radius)
        return;
    _radius = radius;
    RemoveStacle();
    _size = {std::clamp(JPSUtil::CalcWidth(radius), 0, LongestSide),
             std::clamp(JPSUtil::CalcHeight(radius), 0, LongestSide)};
    AddStacle();

    const DetNumber reduced = _originRadius * JPSDefine::nearWallScale;
    CrowdFinder().SetRadius(reduced);
    StaticFinder().SetRadius(reduced);
}

void JPSAgent::setCalcStacle(bool isStamped) {
    if (std::exchange(_calcStacle, isStamped) == isStamped || !_isPlaced)
        return;
    if (isStamped)
        _AddStacle();
    else
        _RemoveStacle();
}

void JPSAgent::CalcStacle() {
    if (!_calcStacle)
        return;
    // A stamped footprint that keeps its size takes its weight off and puts it on again in one pass over the grid:
    // what `RemoveStacle` and then `AddStacle` would do, through the finder's and the grid's weight operations,
    // unless a patch has replaced one of them.
    static const RedirectionWatch restampStandsIn = {
        CodePatch::CodeOf(&JPSAgent::RemoveStacle),  CodePatch::CodeOf(&JPSAgent::AddStacle),
        CodePatch::CodeOf(&JPSAgent::_RemoveStacle), CodePatch::CodeOf(&JPSAgent::_AddStacle),
        CodePatch::CodeOf(&JPSFinder::RemDynamic),   CodePatch::CodeOf(&JPSFinder::AddDynamic),
        CodePatch::CodeOf(&JPSGrid::RemDynamic),     CodePatch::CodeOf(&JPSGrid::AddDynamic),
    };
    Cell centre;
    if (!restampStandsIn.IsAnyRedirected() && _isPlaced && InitedGridMap() &&
        _finder->grid()->cellsEdition() == _stampedCells && IsOnGrid(_pos, centre.x, centre.y) &&
        _finder->NearWall(centre.x, centre.y, _originRadius) == _isReduced) {
        const CellRect cells = FootprintAround(centre);
        const uint8_t weight = WeightNow();
        _finder->grid()->Restamp(_cells, _stampedWeight, cells, weight);
        _cells = cells;
        _stampedWeight = weight;
        return;
    }
    RemoveStacle();
    AddStacle();
}

CellRect JPSAgent::FootprintAround(Cell centre) const {
    // An even side reaches one cell further toward -x and toward +y.
    const int left = centre.x - _size.x / 2, top = centre.y + _size.y / 2;
    return {{left, top - _size.y + 1}, {left + _size.x - 1, top}};
}

uint8_t JPSAgent::WeightNow() const {
    return _speed > DetNumber::zero() ? smallWeight : bigWeight;
}

void JPSAgent::AddStacle() {
    Cell centre;
    if (_isPlaced || !IsOnGrid(_pos, centre.x, centre.y))
        return;

    if (const bool isNearWall = _finder->NearWall(centre.x, centre.y, _originRadius); isNearWall != _isReduced) {
        _isReduced = isNearWall;
        // A new radius places the footprint.
        return setRadius(isNearWall ? _originRadius * JPSDefine::nearWallScale : _originRadius);
    }

    _cells = FootprintAround(centre);
    _isPlaced = true;
    if (_calcStacle)
        _AddStacle();
}

void JPSAgent::RemoveStacle() {
    if (!_isPlaced || !InitedGridMap())
        return;
    _isPlaced = false;
    if (_calcStacle)
        _RemoveStacle();
}

void JPSAgent::_AddStacle() {
    _stampedWeight = WeightNow();
    _stampedCells = _finder->grid()->cellsEdition();
    // The grid stamps the rectangle in one pass: what the finder's `AddDynamic` for each cell does, unless a patch has
    // replaced that or the grid's.
    static const RedirectionWatch stampStandsIn = {CodePatch::CodeOf(&JPSFinder::AddDynamic),
                                                   CodePatch::CodeOf(&JPSGrid::AddDynamic)};
    if (!stampStandsIn.IsAnyRedirected())
        return _finder->grid()->Stamp(_cells, _stampedWeight);
    ForEachCell([&](int x, int y) { _finder->AddDynamic(x, y, _stampedWeight); });
}

void JPSAgent::_RemoveStacle() {
    if (_finder->grid()->cellsEdition() != _stampedCells)
        return;
    static const RedirectionWatch unstampStandsIn = {CodePatch::CodeOf(&JPSFinder::RemDynamic),
                                                     CodePatch::CodeOf(&JPSGrid::RemDynamic)};
    if (!unstampStandsIn.IsAnyRedirected())
        return _finder->grid()->Stamp(_cells, -_stampedWeight);
    ForEachCell([&](int x, int y) { _finder->RemDynamic(x, y, _stampedWeight); });
}

template <class Visit>
void JPSAgent::ForEachCell(Visit visit) const {
    // The grid's add and remove pass over cells off the grid, which a footprint of any size may cover.
    const CellRect cells = _cells.ClippedTo(_finder->grid()->extent());
    for (int x = cells.low.x; x <= cells.high.x; ++x)
        for (int y = cells.low.y; y <= cells.high.y; ++y)
            visit(x, y);
}

} // namespace Vesk
