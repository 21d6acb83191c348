#include "core/logging/ZLogger.h"
#include "pathfinding/grid/JPSMgr.h"
#include "pathfinding/grid/JPSUtil.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneManager.h"
#include "world/map/MapItem.h"

#include <cmath>

namespace Vesk {

namespace {

constexpr uint8_t BoxWeight = 20;

/// A capsule of a place or size that is no number, or endless, carves nothing, yet would stand among the obstacles as
/// if it did.
void CheckCapsule(const std::string& id, Vector3 pos, float radius) {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z) || !std::isfinite(radius))
        throw ArgumentError(
            Format("The capsule obstacle {0} needs a finite position and radius, not {1} and {2}", id, pos, radius));
}

} // namespace

void MapItem::InitObs() {
    auto& obstacles = Obstacles();
    obstacles.clear();
    const Ref<Scene> scene =
        _sceneName.empty() ? SceneManager::GetActiveScene() : SceneManager::GetSceneByName(_sceneName);
    if (!scene)
        return;
    for (const Ref<SceneObject>& root : scene->GetRootObjects()) {
        if (!root || root->name() != "Obstacles")
            continue;
        for (const Ref<SceneObject>& child : root->children()) {
            if (!obstacles.emplace(child->name(), child).second)
                ZLogger::Warning("Has more than one obstacle with name {0}", child->name());
        }
    }
}

bool MapItem::HasObstacle(const std::string& id) const {
    return Obstacles().contains(id);
}

bool MapItem::SetObstacleState(const std::string& id, bool state) {
    const auto found = Obstacles().find(id);
    if (found == Obstacles().end())
        return false;
    if (const Ref<SceneObject>& go = found->second)
        go->SetActive(state);
    return true;
}

void MapItem::HideObstacles() {
    for (const auto& [id, go] : Obstacles())
        if (go)
            go->SetActive(false);
}

void MapItem::AddCapsuleObstacle(const std::string& id, Vector3 pos, float radius, const Ref<Transform>& obRoot) {
    CheckCapsule(id, pos, radius);
    if (HasObstacle(id)) {
        ZLogger::Warning("Already has obstacle with id {0}", id);
        return;
    }
    const Ref<SceneObject> go = SceneObject::Create(id);
    if (obRoot)
        go->transform()->SetParent(obRoot);
    go->transform()->setPosition(pos);
    const Ref<NavMeshObstacle> obstacle = go->AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Capsule;
    obstacle->carving = true;
    obstacle->carvingTimeToStationary = 0;
    obstacle->carveOnlyStationary = true;
    obstacle->radius = radius;
    Obstacles().emplace(id, go);
}

void MapItem::UpdateObstacle(const std::string& id, Vector3 pos, float size) {
    const auto found = Obstacles().find(id);
    if (found == Obstacles().end() || !found->second)
        return;
    CheckCapsule(id, pos, size);
    const Ref<SceneObject> go = found->second;
    go->transform()->setLocalPosition(pos);
    if (const Ref<NavMeshObstacle> obstacle = go->GetComponent<NavMeshObstacle>())
        obstacle->radius = size;
}

bool MapItem::GridsReady() const {
    // The grid part completes before the combine step hands the grids over; until then a box must wait.
    return _jpsMapOK && PathFinder::Instance()->Inited();
}

void MapItem::AddBoxObstacle(int layer, const std::string& id, DetVector3 pos, DetVector3 size, const Ref<Transform>&,
                             bool) {
    if (layer != 0)
        return;
    if (_jpsObstacles.contains(id)) {
        ZLogger::Warning("Already has obstacle with id {0}", id);
        return;
    }
    if (GridsReady())
        UpdateBoxObstacle(id, pos, size, true, true);
    else
        _pendingJpsObstacles.emplace(id, Box{pos, size, nullptr});
}

void MapItem::AddPendingBoxObstacle() {
    if (!GridsReady())
        return;
    const auto pending = std::exchange(_pendingJpsObstacles, {});
    for (const auto& [id, box] : pending)
        UpdateBoxObstacle(id, box.pos, box.size, true, true);
}

void MapItem::UpdateBoxObstacle(const std::string& id, DetVector3 pos, DetVector3 size, bool isAdd, bool updateDict) {
    auto stamped = _jpsObstacles.find(id);
    if (isAdd == (stamped != _jpsObstacles.end()))
        return;
    const Ref<PathFinder>& paths = PathFinder::Instance();
    if (!paths->Inited() || paths->gridMaps.empty() || paths->gridMaps2.empty())
        return;
    const Ref<JPSGrid> grid = paths->gridMaps[0];
    if (!grid || !grid->IsOnGrid(pos))
        return;
    if (isAdd || stamped->second.stampedOn == grid)
        StampBox(id, Box{pos, size, grid}, isAdd);
    if (!updateDict) {
        // A record kept after its stamp came off must not take the weight off again: the cells may carry other
        // boxes, and a byte of weight would wrap.
        if (!isAdd)
            stamped.value().stampedOn = nullptr;
        return;
    }
    // Weights add up in any order, so a removal may take the last record's place: an ordered erase moved every later
    // record, and removing thousands of boxes one by one took seconds.
    if (isAdd)
        _jpsObstacles.emplace(id, Box{pos, size, grid});
    else
        _jpsObstacles.unordered_erase(id);
}

void MapItem::StampBox(const std::string&, const Box& box, bool isAdd) {
    const Ref<PathFinder>& paths = PathFinder::Instance();
    const Ref<JPSGrid> grid = paths->gridMaps[0];
    const Ref<JPSGrid> search = paths->gridMaps2[0];
    // A size given the wrong way round covers the same box: taken as it stands, it covered no cell, and the wall that
    // it stood for let everyone through.
    const DetVector3 size(DetNumber::Abs(box.size.x), DetNumber::Abs(box.size.y), DetNumber::Abs(box.size.z));
    const int w = JPSUtil::CalcRange(size.x);
    const int h = JPSUtil::CalcRange(size.z);
    const DetNumber halfCell = (DetNumber(1) / JPSMgr::scale) / 2;
    DetVector3 corner = box.pos - size / 2 + DetVector3(halfCell, halfCell, halfCell);
    corner.y = box.pos.y;
    int cx = 0, cz = 0;
    grid->IsOnGrid(corner, cx, cz);
    // Only the box's cells on the grid are walked: one far larger than the map would take minutes cell by cell, and
    // its far edge could leave the range of an int.
    const CellExtent extent = grid->extent();
    const int64_t lastX = std::min<int64_t>(int64_t{cx} + w - 1, extent.columns - 1);
    const int64_t lastZ = std::min<int64_t>(int64_t{cz} + h - 1, extent.rows - 1);
    for (int x = std::max(cx, 0); x <= lastX; ++x) {
        for (int z = std::max(cz, 0); z <= lastZ; ++z) {
            search->usePrepare = false;
            if (isAdd) {
                grid->AddDynamic(x, z, BoxWeight);
                search->AddDynamic(x, z, BoxWeight);
            } else {
                grid->RemDynamic(x, z, BoxWeight);
                search->RemDynamic(x, z, BoxWeight);
            }
        }
    }
}

void MapItem::RemoveObstacle(const std::string& id, bool removeDict) {
    if (_pendingJpsObstacles.unordered_erase(id) > 0)
        return;
    const auto stamped = _jpsObstacles.find(id);
    if (stamped == _jpsObstacles.end())
        return;
    const Ref<PathFinder>& paths = PathFinder::Instance();
    if (paths->gridMaps.empty() || !paths->gridMaps[0] || !paths->gridMaps[0]->loadOK())
        return;
    const Box box = stamped->second;
    UpdateBoxObstacle(id, box.pos, box.size, false, removeDict);
}

void MapItem::ClearAllOB() {
    for (auto& obstacles : _obstaclesList) {
        const auto held = std::exchange(obstacles, {});
        for (const auto& [id, go] : held)
            DestroyImmediate(go);
    }
    _pendingJpsObstacles.clear();
    for (const auto& [id, box] : _jpsObstacles)
        RemoveObstacle(id, false);
    _jpsObstacles.clear();
}

void MapItem::ResetMap() {
    if (!_done || !_jpsMap || !_jpsMap->loadOK())
        return;
    PathFinder::Instance()->SetGridMap(PathFinder::Grids{_jpsMap, _jpsMap2});
    AddPendingBoxObstacle();
}

} // namespace Vesk
