/*
 * Keeps a tile's state and its links to neighbours, and measures between tile centres. UpdateData
 * empties the links, so UpdateNeighbor has to come after it; UpdateSpecData likewise reopens the
 * sides, so forbidden ones are added afterwards.
 */
#include "pathfinding/tiles/BaseGrid.h"

#include "core/logging/ZLogger.h"

namespace Vesk {

// No kind of tile answers these two on the base's behalf, and scripts that ask are told so.
bool BaseGrid::Reachable() const {
    throw Error("BaseGrid.Reachable: no kind of tile computes whether it can be reached");
}

float BaseGrid::HValue(const Ref<BaseGrid>&) const {
    throw Error("BaseGrid.HValue: the base tile has no estimate; a square or hexagonal tile has");
}

void BaseGrid::UpdateData(int key, Vector3 center, bool walkable) {
    _key = key;
    _center = center;
    _walkable = walkable;
    _neighbors.clear();
}

void BaseGrid::UpdateSpecData(bool isGridShow) {
    _isGridShow = isGridShow;
    ClearForbidDir();
}

void BaseGrid::UpdateNeighbor(int dir, int id) {
    // A repeated side is logged but still takes the new id, so the last call wins.
    if (!_neighbors.insert_or_assign(dir, id).second)
        ZLogger::Error("Has more than one neighbor with dir {0}", dir);
}

int BaseGrid::GetNeighborKey(int dir) const {
    const int* id = FindValue(_neighbors, dir);
    return id ? *id : -1;
}

float GridMapUtil::Distance(const Ref<BaseGrid>& tile1, const Ref<BaseGrid>& tile2) {
    const Vector3 gap = tile1->GetCenter() - tile2->GetCenter();
    return std::sqrt(gap.x * gap.x + gap.z * gap.z);
}

int GridMapUtil::ManhattanDis(const Ref<BaseGrid>& tile1, const Ref<BaseGrid>& tile2) {
    const Vector3 gap = tile1->GetCenter() - tile2->GetCenter();
    // The sum is rounded down, not each gap: gaps of 1.5 and 2.75 give 4, not 3.
    return Mathf::FloorToInt(std::abs(gap.x) + std::abs(gap.z));
}

} // namespace Vesk
