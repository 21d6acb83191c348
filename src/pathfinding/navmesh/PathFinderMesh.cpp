/*
 * Places copies of one navigation mesh side by side along x, one per layer, and answers position,
 * reachability and path queries against them. Setting the graph data comes first, since it
 * supplies the bounds, size and layer offset that the queries use. Callers speak in unshifted
 * scene positions; a query adds the layer's offset before asking the mesh, and path corners have
 * it taken off again. Links are remembered by their ends in the scene, so that path building can
 * recognise them. Path searches share the one `_path` object, so each search overwrites the
 * corners of the last.
 */
#include "core/layers/LayerType.h"
#include "core/logging/ZLogger.h"
#include "core/scene/CameraExtensions.h"
#include "pathfinding/navmesh/NavMeshLinkJson.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/graphics/Camera.h"
#include "platform/object/Text.h"
#include "platform/physics/Physics.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {
namespace {

std::optional<Vector3> Cast(Ray ray, int layerMask) {
    RaycastHit hit;
    return Physics::Raycast(ray, hit, Mathf::Infinity, layerMask) ? std::optional(hit.point) : std::nullopt;
}

// Moves the origin from the map's corner to its middle, adds the centre, then scales by 0.01. With
// an extent of 10000 and a centre of 2000, position 5000 gives (5000 - 5000 + 2000) * 0.01 = 20.
float FromServer(int position, int extent, int center) {
    return (static_cast<float>(position) - static_cast<float>(extent) * 0.5f + static_cast<float>(center)) * 0.01f;
}

} // namespace

// Null data leaves the present graph untouched.
void PathFinder::SetGraphData(const Ref<NavMeshData>& data, DetVector3 mapCenter, int width, int height) {
    if (!data)
        return;
    _path->corners.clear();
    _navMeshData = data;
    _navBounds = data->sourceBounds();
    _localToWorld = Matrix4x4::TRS(data->position, data->rotation, Vector3::one());
    // Each layer is shifted by the full width of the mesh, so copies do not overlap: at a width of
    // 200, layer 2 lies at x = 400. This must be set before the loop below multiplies it.
    _layerOffsetVal = {DetNumber(_navBounds.size().x), DetNumber::zero(), DetNumber::zero()};
    for (int layer = 0; layer < Mathf::CeilToInt(LayerNum); ++layer)
        AddNavMeshLayer(_layerOffsetVal * layer);
    _navMeshDataInstance = _navMeshInstanceList.empty() ? nullptr : _navMeshInstanceList.front();
    SetGraphData(mapCenter, width, height);
}

// The height comes from the mesh bounds rather than from the caller, so `_navBounds` has to be
// filled before this runs.
void PathFinder::SetGraphData(DetVector3 mapCenter, int width, int height) {
    _navMeshCenter = mapCenter / ClientToServerScale;
    _size = {DetNumber(width, ClientToServerScale), DetNumber(_navBounds.size().y),
             DetNumber(height, ClientToServerScale)};
}

void PathFinder::AddNavMeshLayer(DetVector3 pos) {
    if (Ref<NavMeshPlacement> copy = NavMesh::AddNavMeshData(_navMeshData, pos.value()); copy->valid())
        _navMeshInstanceList.push_back(std::move(copy));
}

void PathFinder::ClearGraphData() {
    // The list is emptied before the first removal, so the member never holds a placement that has
    // already been removed.
    for (const Ref<NavMeshPlacement>& copy : std::exchange(_navMeshInstanceList, {}))
        copy->Remove();
    for (const Link& link : std::exchange(_links, {}))
        link.placement->Remove();
    _navMeshDataInstance = nullptr;
    _navMeshData = nullptr;
    _path->corners.clear();
    // With this false, grid queries such as `IsOnGrid` and `GetJPSWalkable` return early instead
    // of indexing the layer lists emptied below.
    _inited = false;
    gridMaps.clear();
    gridMaps2.clear();
}

Vector3 PathFinder::GetNavMeshSize() const {
    return _navMeshData ? _navMeshData->sourceBounds().size() : Vector3::zero();
}

Vector3 PathFinder::Server_Center() const {
    return {static_cast<float>(Server_CenterX()), static_cast<float>(Server_CenterY()),
            static_cast<float>(Server_CenterZ())};
}

float PathFinder::ChangeScenePosXFromServer(int posx) const {
    return FromServer(posx, Server_Width(), Server_CenterX());
}

float PathFinder::ChangeScenePosYFromServer(int posy) const {
    return static_cast<float>(posy) * 0.01f - 100;
}

float PathFinder::ChangeScenePosZFromServer(int posz) const {
    return FromServer(posz, Server_Height(), Server_CenterZ());
}

// Inverts `ChangeScenePosYFromServer`: 25 becomes (25 + 100) * 100 = 12500. Heights below -100
// become 0. The upper bound is a double because a float would round UINT32_MAX up to 2^32, which
// the cast could not hold.
uint32_t PathFinder::ChangeScenePosYToServer(float posy) const {
    return static_cast<uint32_t>(std::fmin(std::fmax((posy + 100) * 100, 0.0f), double{UINT32_MAX}));
}

void PathFinder::AddNavMeshLink(ByteView bytes) {
    struct Placed {
        NavMeshLinkData link;
        Vector3 position;
        Quaternion rotation;
    };
    // Read whole before any link is added, so that a damaged list adds none and can be given again once mended.
    BinaryReader reader(bytes);
    if (bytes.size() < sizeof(int32_t))
        throw DataError(Format("A link list of {0} bytes is too short to hold its count of links", bytes.size()));
    const auto count = reader.Read<int32_t>();
    if (count < 0)
        throw DataError(Format("A link list cannot hold {0} links", count));
    std::vector<Placed> placed;
    for (int32_t entry = 0; entry < count; ++entry) {
        try {
            Placed& next = placed.emplace_back();
            next.link = NavMeshLinkJson::FromJson(reader.ReadString(), next.position, next.rotation);
        } catch (const DataError& error) {
            // The index counts from 0, so the first damaged link is reported as link 0.
            throw DataError(Format("Link {0} of the {1} in the link list is damaged: {2}", entry, count, error.what()));
        }
    }
    // The mesh takes the link's own points plus a placement, while `_links` keeps the ends already
    // rotated and moved, as later queries compare them with scene positions. Unrotated at (10, 0,
    // 5), a start of (1, 0, 0) is kept as (11, 0, 5).
    for (const auto& [link, position, rotation] : placed)
        _links.push_back({NavMesh::AddLink(link, position, rotation), position + rotation * link.startPosition,
                          position + rotation * link.endPosition, link.bidirectional});
}

void PathFinder::AddNavMeshLink(Vector3 startPosition, Vector3 endPosition, int area, int width, int agentTypeID,
                                int costModifier) {
    const NavMeshLinkData link = {
        startPosition, endPosition, static_cast<float>(width), static_cast<float>(costModifier), agentTypeID, area};
    NavMesh::AddLink(link, Vector3::zero(), Quaternion::identity());
}

// The first matching link in order of adding wins, and its start is tried before its end. A
// one-way link matches only at its start. On a miss the destination is zero.
bool PathFinder::IsNavMeshLinkPos2(Vector3 pos, Vector3& destPos) const {
    for (const Link& link : _links) {
        const bool isAtStart = IsSamePoint(link.start, pos);
        if (isAtStart || (link.bidirectional && IsSamePoint(link.end, pos))) {
            destPos = isAtStart ? link.end : link.start;
            return true;
        }
    }
    destPos = Vector3::zero();
    return false;
}

bool PathFinder::IsNavMeshLinkPos(Vector3 pos) const {
    Vector3 destination;
    return IsNavMeshLinkPos2(pos, destination);
}

// The list is flat: link n has its start at 2n and its end at 2n + 1.
std::vector<Vector3> PathFinder::GetNavMeshLinkPoints() const {
    std::vector<Vector3> points;
    for (const Link& link : _links)
        points.insert(points.end(), {link.start, link.end});
    return points;
}

bool PathFinder::IsSamePoint(Vector3 point1, Vector3 point2) const {
    return Vector3::Distance(point1, point2) < SamePointDis;
}

bool PathFinder::isSameHigh(Vector3 point1, Vector3 point2) const {
    return std::abs(point1.y - point2.y) < HighSameIgnore;
}

int PathFinder::GetLayerAreaMask(int layer) const {
    return layer < std::ssize(LayerToAreaMask) ? At(LayerToAreaMask, layer) : GroundAreaMask;
}

Vector3 PathFinder::GetLayerOffset(int layer) const {
    return (layer * _layerOffsetVal).value();
}

Vector3 PathFinder::GetPosInLayer(Vector3 pos, int layer) const {
    return pos + GetLayerOffset(layer);
}

// Height is ignored, and points exactly on the border count as inside.
bool PathFinder::InGridMapRange(Vector3 clientPos) const {
    const Vector3 min = (_navMeshCenter - _size / 2).value();
    const Vector3 max = (_navMeshCenter + _size / 2).value();
    return clientPos.x >= min.x && clientPos.x <= max.x && clientPos.z >= min.z && clientPos.z <= max.z;
}

bool PathFinder::GetNearestPos(Vector3 point, Vector3& result, int areaMask, float maxDis) const {
    result = Vector3::zero();
    return NavMeshValid() && NavMesh::SamplePosition(point, result, maxDis, areaMask);
}

// The ray starts one mesh height above the position. Above layer 0 a flyable surface is tried
// first, and a hit there is returned without consulting the mesh. Otherwise the walkable ground
// below, or the position itself if the ray finds none, is moved to the nearest ground area of the
// mesh.
bool PathFinder::GetOnNavmeshPosByXZ(Vector3 originPos, Vector3& result, int layer) const {
    const Ray down(originPos + Vector3::up() * _size.y.value(), Vector3::down());
    if (const auto air = layer > 0 ? Cast(down, Layers::Bit(LayerType::Layer_Flyable_L())) : std::nullopt) {
        result = *air;
        return true;
    }
    const auto ground = Cast(down, Layers::Bit(LayerType::Layer_Walkable_L()));
    const bool isOnMesh = GetNearestPos(ground.value_or(originPos), result, GroundAreaMask);
    if (ground && !isOnMesh)
        result = originPos;
    return isOnMesh;
}

// The range is tested on the unshifted point, because the grid range covers layer 0 only; a
// shifted point would fall outside it.
bool PathFinder::IsWalkable(Vector3 point, bool checkRange, int layer, float ignoreDis) const {
    Vector3 found;
    return (!checkRange || InGridMapRange(point)) &&
           GetNearestPos(GetPosInLayer(point, layer), found, GetLayerAreaMask(layer), ignoreDis);
}

// Without a valid mesh every point counts as safe, whereas `IsWalkable` then answers false.
bool PathFinder::IsSafetyArea(Vector3 point, int layer, float ignoreDis) const {
    Vector3 found;
    return !NavMeshValid() || GetNearestPos(GetPosInLayer(point, layer), found, SafeAreaMask, ignoreDis);
}

// A partial path answers false but can still leave corners in `_path`, which `CalculatePath` hands
// on.
bool PathFinder::Reachable(Vector3 beginPoint, Vector3 endPoint, int layer) {
    return NavMesh::CalculatePath(GetPosInLayer(beginPoint, layer), GetPosInLayer(endPoint, layer),
                                  GetLayerAreaMask(layer), _path) &&
           _path->isComplete;
}

void PathFinder::CalculatePath(Vector3 begin, Vector3 end, OnPathVectorDelegate pathCallBack, int index, int layer) {
    if (!pathCallBack)
        return;
    if (!NavMeshValid())
        return pathCallBack({begin}, false, index);

    Vector3 from, to;
    if (GetOnNavmeshPosByXZ(begin, from, layer) && GetOnNavmeshPosByXZ(end, to, layer) && InGridMapRange(from) &&
        InGridMapRange(to)) {
        const bool isComplete = Reachable(from, to, layer);
        // The callback gets a freshly built list, so it may start another search, which overwrites
        // `_path`, without disturbing its points.
        if (!_path->corners.empty())
            pathCallBack(*GetFullPath(_path->corners, layer), isComplete, index);
        return;
    }
    // An end that is off the mesh or out of range is answered with the start alone and false.
    if (const auto error = GuardedCall(pathCallBack, std::vector{begin}, false, index))
        ZLogger::Error(*error);
}

std::optional<std::vector<Vector3>> PathFinder::GetFullPath(const std::optional<std::vector<Vector3>>& path,
                                                            int layer) const {
    if (!path)
        return std::nullopt;
    std::vector<Vector3> points;
    Vector3 previous;
    for (const Vector3 shifted : *path) {
        const Vector3 corner = shifted - GetLayerOffset(layer);
        // A leg that ends at a link point is kept straight, so a jump across a link is not bent
        // down to the ground between. Taking the first corner as it is also gives `FollowGround`
        // the last point it needs to compare with.
        if (points.empty() || IsNavMeshLinkPos(corner) || Vector3::Distance(previous, corner) == 0)
            points.push_back(corner);
        else
            FollowGround(previous, corner, layer, points);
        previous = corner;
    }
    return points;
}

/// Adds `to`, and before it a point wherever the ground has risen or fallen.
void PathFinder::FollowGround(Vector3 from, Vector3 to, int layer, std::vector<Vector3>& path) const {
    // Scripts may set `CheckHighDis` to 0.
    constexpr int MostSamples = 100'000;
    // A leg of 2.5 with a `CheckHighDis` of 1 is cut into 3 equal steps. At least one step is
    // made, so the end is always added.
    const int count = Mathf::Clamp(Mathf::CeilToInt(Vector3::Distance(from, to) / CheckHighDis), 1, MostSamples);
    for (int step = 1; step <= count; ++step) {
        const Vector3 sample = from + (to - from) * static_cast<float>(step) / static_cast<float>(count);
        Vector3 point;
        if (!GetOnNavmeshPosByXZ(sample, point, layer))
            point = sample;
        // The height is compared with the last point added, not the last sample, so a gentle slope
        // still adds up. With a limit of 0.5 and a start at 0, samples at 0.2 and 0.4 are skipped
        // and one at 0.6 is added.
        if (step == count || !isSameHigh(point, path.back()))
            path.push_back(point);
    }
}

// A `pointDis` of 0 or less is refused because the loops below would never end.
std::optional<std::string> PathFinder::ScanMap(Vector3 bornServerPos, int pointDis) {
    if (pointDis <= 0)
        throw ArgumentError("ScanMap needs a pointDis above 0");
    if (!NavMeshValid())
        return std::nullopt;

    const Vector3 born(ChangeScenePosXFromServer(Mathf::ToInt(bornServerPos.x)),
                       ChangeScenePosYFromServer(Mathf::ToInt(bornServerPos.y)),
                       ChangeScenePosZFromServer(Mathf::ToInt(bornServerPos.z)));
    std::vector<std::string> walkable, safe;
    // The counters are 64 bits wide so that the last addition of `pointDis` cannot overflow;
    // values inside the loop still fit an int.
    for (int64_t x = 0; x < Server_Width(); x += pointDis) {
        for (int64_t z = 0; z < Server_Height(); z += pointDis) {
            const std::optional<Vector3> point = ScanAt(static_cast<int>(x), static_cast<int>(z), pointDis, born);
            if (!point)
                continue;
            // x and z are those of the sample, while the height is that of the mesh point found. A
            // sample at 500, 300 with a scene height of 0 gives {500,10000,300}.
            const std::string entry = Format("{{{0},{1},{2}}}", x, ChangeScenePosYToServer(point->y), z);
            if (IsWalkable(*point))
                walkable.push_back(entry);
            // The two tests are independent, so an entry can stand in both lists.
            if (IsSafetyArea(*point))
                safe.push_back(entry);
        }
    }
    return Format("{{[{0}],[{1}]}}", Join(walkable, ","), Join(safe, ","));
}

/// The point of the mesh that stands for a sample, if it can be reached from `born`.
std::optional<Vector3> PathFinder::ScanAt(int x, int z, int pointDis, Vector3 born) {
    constexpr float LowestSky = 280;
    const Vector3 sky(ChangeScenePosXFromServer(x), std::max(LowestSky, (_navMeshCenter.y + _size.y).value()),
                      ChangeScenePosZFromServer(z));
    const auto ground = Cast({sky, Vector3::down()}, LayerType::GetMask({{LayerType::Layer_Walkable}}));
    Vector3 point;
    if (!ground || !GetNearestPos(*ground, point, GroundAreaMask))
        return std::nullopt;
    // Half a step in scene units: 200 is 2 for the half times 100 for the scale, so a `pointDis`
    // of 50 allows 0.25 to either side. A mesh point farther off belongs to another sample's
    // square.
    const float halfStep = static_cast<float>(pointDis) / 200;
    const bool isNear = std::abs(point.x - sky.x) <= halfStep && std::abs(point.z - sky.z) <= halfStep;
    // The path search runs only for samples that passed the distance test.
    return isNear && Reachable(born, point) ? std::optional(point) : std::nullopt;
}

// Having no main camera is treated like a ray that hits nothing: the position is zero and the
// answer false.
bool PathFinder::RayGround(Vector3 point, Vector3& pos) const {
    const Ref<Camera> camera = Camera::main();
    const auto ground = camera ? Cast(CameraExtensions::UltraScreenPointToRay(camera, point),
                                      Layers::Bit(LayerType::Layer_Walkable_L()))
                               : std::nullopt;
    pos = ground.value_or(Vector3::zero());
    return ground.has_value();
}

bool PathFinder::RayGround(Vector2 point, Vector3& pos) const {
    return RayGround(point.WithZ(), pos);
}

} // namespace Vesk
