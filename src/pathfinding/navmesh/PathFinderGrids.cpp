#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSUtil.h"
#include "pathfinding/navmesh/PathFinder.h"

namespace Vesk {
namespace {

/// The walker that the queries without a radius assume.
constexpr DetNumber UsualRadius(1, 2);

Ref<JPSGrid> LayerOrNone(const PathFinder::Grids& grids, int index) {
    return index < std::ssize(grids) ? At(grids, index) : nullptr;
}

using CellTest = bool (JPSGrid::*)(int x, int y, DetNumber radius, bool debug) const;

bool TestCellAt(const JPSGrid& grid, CellTest test, DetVector3 pos, DetNumber radius) {
    int x = 0;
    int y = 0;
    return grid.IsOnGrid(pos, x, y) && (grid.*test)(x, y, radius, false);
}

} // namespace

void PathFinder::SetGridMap(const std::optional<Grids>& grids) {
    // Cloned before the installed layers go, since scripts may hand back the very grids that are installed, and a
    // grid that cannot be cloned then leaves the map as it was.
    Grids moving;
    Grids searching;
    for (const Ref<JPSGrid>& grid : grids.value_or(Grids())) {
        if (!grid)
            throw ArgumentError("A grid layer is none");
        moving.push_back(grid->Clone());
        moving.back()->SetNotCopy();
        searching.push_back(grid->Clone());
        searching.back()->usePrepare = true;
    }

    // A finder whose grid was dropped but not destroyed reports its release to the battle trace, whose sink may install
    // grids meanwhile. Those go as well.
    while (!gridMaps.empty() || !gridMaps2.empty() || !finders.empty()) {
        for (Grids* installed : {&gridMaps, &gridMaps2})
            for (const Ref<JPSGrid>& grid : std::exchange(*installed, {}))
                grid->Destroy();
        for (const Ref<JPSFinder>& finder : std::exchange(finders, {}))
            finder->Del();
    }

    _inited = grids.has_value();
    JPSUtil::firstLayerGrid = []() -> const JPSGrid* { return Instance()->GetMap(0).get(); };
    gridMaps = std::move(moving);
    gridMaps2 = searching;
    // Each finder's agent joining its grid reports to the battle trace, whose sink may install other grids or clear
    // these. Those then stay, with the finders bound so far.
    for (const Ref<JPSGrid>& grid : searching) {
        if (gridMaps2 != searching)
            break;
        const Ref<JPSFinder> finder = New<JPSFinder>(New<JPSAgent>(), nullptr);
        finders.push_back(finder);
        finder->SetGrid(grid, DetNumber());
    }
}

Ref<JPSGrid> PathFinder::GetMap(int index) const {
    return LayerOrNone(gridMaps, index);
}

Ref<JPSGrid> PathFinder::GetMap2(int index) const {
    return LayerOrNone(gridMaps2, index);
}

void PathFinder::UpdateFrame(int frame) {
    // An agent's owner may replace the grids from inside the tick.
    for (size_t layer = 0; _inited && layer < gridMaps.size(); ++layer)
        Ref(gridMaps[layer])->UpdateFrame(frame);
}

void PathFinder::ReCalcPrepare() {
    if (_inited)
        for (const Ref<JPSGrid>& grid : gridMaps2)
            grid->CalcPrepareGrid();
}

bool PathFinder::GetNearestLPos(DetVector3 point, DetVector3& result, DetNumber maxDis, int layer) const {
    result = point;
    return _inited && At(gridMaps, layer)->NearestWalkablePosition(point, point, result, maxDis, UsualRadius, nullptr);
}

DetVector3 PathFinder::GetJPSNearestPos(DetVector3 pos) const {
    // It names no layer, so an empty list of layers is no error here.
    const Ref<JPSGrid> ground = _inited ? GetMap(0) : nullptr;
    int x = 0;
    int y = 0;
    return ground && ground->IsOnGrid(pos, x, y) ? ground->GridToVec(x, y) : pos;
}

DetVector3 PathFinder::GetJPSNearestWalkable(DetVector3 pos, DetNumber radius, int layer) const {
    DetVector3 result = pos;
    if (_inited)
        At(gridMaps, layer)->NearestWalkablePosition(pos, pos, result, JPSDefine::findRange, radius, nullptr);
    return result;
}

int PathFinder::GetUIDOnGrid(DetVector3 pos, int layer, DetNumber scale) const {
    return _inited ? At(gridMaps, layer)->GetUIDOnGrid(pos, scale > DetNumber() ? scale : JPSMgr::scale) : -1;
}

bool PathFinder::IsOnGrid(DetVector3 pos, int layer, int& x, int& y) const {
    x = y = -1;
    return _inited && At(gridMaps, layer)->IsOnGrid(pos, x, y);
}

bool PathFinder::GetJPSWalkable(DetVector3 pos, DetNumber radius, int layer) const {
    return _inited && TestCellAt(*At(gridMaps, layer), &JPSGrid::Walkable, pos, radius);
}

bool PathFinder::GetJPSWalkable2(DetVector3 pos, DetNumber radius, int layer) const {
    return _inited && TestCellAt(*At(gridMaps2, layer), &JPSGrid::Walkable2, pos, radius);
}

bool PathFinder::GetJPSWalkable3(DetVector3 pos, DetNumber radius, int layer) const {
    return _inited && TestCellAt(*At(gridMaps, layer), &JPSGrid::Walkable2, pos, radius);
}

bool PathFinder::GetLineWalkable_True(DetVector3 from, DetVector3 to, int layer, DetVector3& dest) const {
    const Ref<JPSGrid> grid = GetMap2(layer);
    dest = grid ? grid->GetLineWalkable(from, to, DetNumber(), nullptr) : from;
    return grid && JPSUtil::InSamePos(dest, to);
}

bool PathFinder::CanReach(DetVector3 from, DetVector3 to, int layer) const {
    return MoveOntoSearchGrid(from, to, layer) && At(finders, layer)->CanReach(from, to);
}

DetNumber PathFinder::GetTrueDis(DetVector3 from, DetVector3 to, int layer) const {
    return MoveOntoSearchGrid(from, to, layer) ? At(finders, layer)->CalcDis(from, to) : JPSDefine::bigNum;
}

bool PathFinder::MoveOntoSearchGrid(DetVector3& from, DetVector3& to, int layer) const {
    const Ref<JPSGrid> grid = _inited ? GetMap2(layer) : nullptr;
    const auto move = [&](DetVector3& point) {
        return grid->NearestWalkablePosition(point, point, point, JPSDefine::findRange, UsualRadius, nullptr);
    };
    return grid && move(from) && move(to);
}

} // namespace Vesk
