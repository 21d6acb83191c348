/*
 * Turns world radii into counts of cells through the current `JPSMgr::scale`, bounds search costs,
 * and compares positions by distance or by cell. The cell test depends on `firstLayerGrid`, which
 * has to be set before it can give true.
 */
#include "pathfinding/grid/JPSUtil.h"

#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSGrid.h"
#include "platform/object/CodePatch.h"

namespace Vesk {

int JPSUtil::CalcRange(DetNumber radius) {
    // At a scale of 4, a radius of 1.5 gives 6 + 1 = 7. The sum is made in 64 bits, so the added
    // cell cannot overflow it.
    return static_cast<int>(int64_t{DetNumber::Floor(radius * JPSMgr::scale)} + 1);
}

int JPSUtil::CalcWidth(DetNumber radius) {
    const int64_t cells = DetNumber::Floor((radius * JPSMgr::scale) * JPSDefine::exRadiusScale);
    return static_cast<int>(cells + JPSDefine::exRadiusAdd);
}

int JPSUtil::CalcHeight(DetNumber radius) {
    return CalcWidth(radius);
}

DetNumber JPSUtil::CalcFLimit(DetNumber f) {
    // The smaller of the two allowances counts, but never less than `fMin`.
    return DetNumber::Max(DetNumber::Min(f * JPSDefine::fMul, f + JPSDefine::fAdd), JPSDefine::fMin);
}

float JPSUtil::Distance(Vector3 pos1, Vector2 pos2) {
    return Vector2::Distance({pos1.x, pos1.z}, pos2);
}

bool JPSUtil::InSamePos(DetVector3 pos1, DetVector3 pos2) {
    const JPSGrid* grid = firstLayerGrid ? firstLayerGrid() : nullptr;
    if (!grid)
        return false;
    // `CellOf` is what `IsOnGrid` works out, unless a patch has replaced that.
    static const RedirectionWatch cellsStandIn = {
        CodePatch::CodeOf(static_cast<bool (JPSGrid::*)(DetVector3, int&, int&) const>(&JPSGrid::IsOnGrid))};
    if (!cellsStandIn.IsAnyRedirected())
        return grid->CellOf(pos1) == grid->CellOf(pos2);
    // The returned flags are ignored, as only the cells matter here.
    Cell first, second;
    grid->IsOnGrid(pos1, first.x, first.y);
    grid->IsOnGrid(pos2, second.x, second.y);
    return first == second;
}

} // namespace Vesk
