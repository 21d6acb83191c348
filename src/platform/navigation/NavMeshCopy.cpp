/*
 * Holds one placed mesh in Detour, kept in the data's own coordinates: points are shifted by
 * `_offset` on the way in and back on the way out. `Adapt` must run before the queries, since it
 * creates the mesh and rebuilds the tiles whose carvings or links changed. Links between distant
 * tiles stay outside the mesh as crossings. `FindSpot` turns a point into a polygon, and
 * `FindPath` joins two spots by a plain walk or by a search over walks and crossings.
 */
#include "platform/navigation/NavMeshCopy.h"

#include <recastnavigation/DetourNavMeshQuery.h>

namespace Vesk {
namespace {

constexpr int MostPolygonsPerTile = 4096;
constexpr int MostSearchNodes = 16384;
// In polygons. A longer corridor is cut off, so its last polygon is not the goal and `Walk`
// reports it as incomplete.
constexpr int LongestCorridor = 2048;

dtQueryFilter FilterOf(int areaMask) {
    dtQueryFilter filter;
    // The library's flags have 16 bits, so higher areas of the mask are lost here: -1 becomes
    // 0xFFFF.
    filter.setIncludeFlags(static_cast<uint16_t>(areaMask));
    const std::span<const float> linkCosts = NavMeshSource::LinkCosts();
    for (size_t i = 0; i < linkCosts.size(); ++i)
        filter.setAreaCost(NavMeshSource::FirstLinkCostArea + static_cast<int>(i), linkCosts[i]);
    return filter;
}

float LengthOf(const std::vector<Vector3>& points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += Vector3::Distance(points[i - 1], points[i]);
    return length;
}

} // namespace

NavMeshCopy::NavMeshCopy(Ref<NavMeshData> data, Vector3 offset) : _data(std::move(data)), _offset(offset) {}

NavMeshCopy::~NavMeshCopy() = default;

void NavMeshCopy::Adapt(const std::vector<NavMeshCarving>& carvings, const std::vector<NavMeshLinkData>& links) {
    // A new mesh has to receive its tiles even where nothing is changed, as an unchanged tile
    // would otherwise compare equal and never be added.
    const bool isNew = !_mesh;
    if (isNew)
        Create();
    else if (carvings == _world.carvings && links == _links)
        return;
    _links = links;
    _world = {carvings, {}};
    _crossings.clear();
    for (const NavMeshLinkData& link : links) {
        // Detour joins an off-mesh link only within a tile and its direct neighbours, so a link
        // that reaches farther becomes a crossing, which `Route` handles.
        if (IsNear(link)) {
            _world.links.push_back(link);
            continue;
        }
        // How far from its end a crossing may find the mesh. With an agent radius of 0.5, a width
        // of 3 gives 1.5, while a width of 1 gives 1.
        const float radius = std::max(link.width / 2, 2 * _data->source.agentRadius);
        const float cost = link.costModifier > 0 ? link.costModifier : 1;
        const int areaBit = 1 << (link.area & 31);
        _crossings.push_back({link.startPosition, link.endPosition, radius, cost, areaBit});
        if (link.bidirectional)
            _crossings.push_back({link.endPosition, link.startPosition, radius, cost, areaBit});
    }
    for (int tile = 0; tile < std::ssize(_tiles); ++tile)
        if (Changes changes = ChangesOf(tile); isNew || changes != _tiles[tile].changes)
            Replace(tile, std::move(changes));
}

void NavMeshCopy::Create() {
    const NavMeshSource& source = _data->source;
    const Vector3 origin = source.bounds.min();
    _tiles.resize(_data->tiles.size());
    const dtNavMeshParams layout = {{origin.x, origin.y, origin.z},
                                    source.TileSize(),
                                    source.TileSize(),
                                    static_cast<int>(_tiles.size()),
                                    MostPolygonsPerTile};
    _mesh = std::make_unique<dtNavMesh>();
    _query = std::make_unique<dtNavMeshQuery>();
    if (dtStatusFailed(_mesh->init(&layout)) || dtStatusFailed(_query->init(_mesh.get(), MostSearchNodes)))
        throw Error("The navigation mesh could not be set up");
}

// Tiles are numbered row by row along x, and points outside are clamped to the border. With tiles
// of 10 in 4 columns, a point 25 across and 13 along from the minimum is in column 2, row 1: tile
// 6.
int NavMeshCopy::TileOf(Vector3 local) const {
    const NavMeshSource& source = _data->source;
    const Vector3 offset = (local - source.bounds.min()) / source.TileSize();
    return std::clamp(Mathf::FloorToInt(offset.x), 0, source.TileColumns() - 1) +
           source.TileColumns() * std::clamp(Mathf::FloorToInt(offset.z), 0, source.TileRows() - 1);
}

bool NavMeshCopy::IsNear(const NavMeshLinkData& link) const {
    const int columns = _data->source.TileColumns();
    const int start = TileOf(link.startPosition - _offset), end = TileOf(link.endPosition - _offset);
    // Columns and rows are compared apart, because neighbouring numbers need not touch: with 4
    // columns, tiles 3 and 4 lie at opposite ends of two rows.
    return std::abs(start % columns - end % columns) <= 1 && std::abs(start / columns - end / columns) <= 1;
}

// Picks what touches this tile, so an obstacle that moves elsewhere leaves it alone. The tests run
// in world space, and the loops take copies because what is kept is then shifted into the mesh's
// space. A link with its ends in two tiles goes to both.
NavMeshCopy::Changes NavMeshCopy::ChangesOf(int tile) const {
    Bounds area = _data->source.TileBounds(tile);
    area.center += _offset;

    Changes changes;
    for (NavMeshCarving carving : _world.carvings) {
        if (!area.Intersects(carving.bounds))
            continue;
        carving.bounds.center -= _offset;
        for (Vector3& corner : carving.outline)
            corner -= _offset;
        changes.carvings.push_back(std::move(carving));
    }
    for (NavMeshLinkData link : _world.links) {
        if (!area.Contains(link.startPosition) && !area.Contains(link.endPosition))
            continue;
        link.startPosition -= _offset;
        link.endPosition -= _offset;
        changes.links.push_back(link);
    }
    return changes;
}

void NavMeshCopy::Replace(int index, Changes changes) {
    Tile& tile = _tiles[index];
    Bytes data =
        changes == Changes() ? _data->tiles[index] : _data->source.BuildTile(index, changes.carvings, changes.links);
    // The mesh works directly on the bytes in `tile.data`, so the old tile must leave it before
    // they are overwritten. Polygon references into the old tile become invalid, so a `Spot` must
    // not be kept across `Adapt`.
    if (tile.handle)
        _mesh->removeTile(tile.handle, nullptr, nullptr);
    tile = {std::move(changes), std::move(data)};
    // The flags of 0 leave the buffer in our ownership; the library will not free it.
    if (!tile.data.empty())
        _mesh->addTile(tile.data.data(), static_cast<int>(tile.data.size()), 0, 0, &tile.handle);
}

std::optional<NavMeshCopy::Spot> NavMeshCopy::FindSpot(Vector3 point, std::optional<float> maxDistance,
                                                       int areaMask) const {
    const NavMeshSource& source = _data->source;
    const float reach = maxDistance.value_or(source.agentHeight);
    const float bakingError = 3 * source.cellHeight;
    const Vector3 local = point - _offset;

    // The library visits every tile position in the box, so the box is kept to the mesh. NaN fails the test.
    const Bounds wanted(local, Vector3(reach, reach + bakingError, reach) * 2);
    const Bounds whole(source.bounds.center, source.bounds.size() + Vector3::up() * (2 * bakingError));
    if (!wanted.Intersects(whole))
        return std::nullopt;
    const Bounds box =
        Bounds::FromMinMax(Vector3::Max(wanted.min(), whole.min()), Vector3::Min(wanted.max(), whole.max()));

    struct Search final : dtPolyQuery {
        void process(const dtMeshTile*, dtPoly**, dtPolyRef* polygons, int count) override {
            std::for_each(polygons, polygons + count, consider);
        }
        std::function<void(dtPolyRef)> consider;
    } search;

    std::optional<Spot> best;
    search.consider = [&](dtPolyRef polygon) {
        Vector3 closest;
        _query->closestPointOnPoly(polygon, &local.x, &closest.x, nullptr);
        Vector3 gap = closest - local;
        // Height within the baking error is forgiven. With a cell height of 0.1 the error is 0.3,
        // so a point 0.5 above the polygon counts as 0.2 away.
        gap.y = Mathf::MoveTowards(gap.y, 0, bakingError);
        // The distance is tested again because the box reaches farther at its corners than
        // `reach`.
        if (const float distance = gap.magnitude(); distance <= reach && (!best || distance < best->distance))
            best = Spot{polygon, closest + _offset, distance};
    };
    const dtQueryFilter filter = FilterOf(areaMask);
    _query->queryPolygons(&box.center.x, &box.extents.x, &filter, &search);
    return best;
}

bool NavMeshCopy::FindPath(const Spot& from, const Spot& to, int areaMask, std::vector<Vector3>& corners) {
    const bool hasCrossings =
        std::ranges::any_of(_crossings, [&](const Crossing& crossing) { return crossing.areaBit & areaMask; });
    return hasCrossings ? Route(from, to, areaMask, corners) : Walk(from, to, areaMask, corners);
}

bool NavMeshCopy::Route(const Spot& from, const Spot& to, int areaMask, std::vector<Vector3>& corners) {
    std::vector<Place> places = RoutePlaces(from, to, areaMask);
    SearchRoute(places, areaMask);
    // No full route was found, so a plain walk supplies the path that gets as near as it can.
    if (places[1].previous < 0)
        return Walk(from, to, areaMask, corners);
    FollowRoute(places, areaMask, corners);
    return true;
}

std::vector<NavMeshCopy::Place> NavMeshCopy::RoutePlaces(const Spot& from, const Spot& to, int areaMask) const {
    // Place 0 is the start and 1 the end; crossing i has its entry at 2 + 2i and its exit at 3 +
    // 2i. Crossings outside the mask keep their slots without a spot, which the search passes
    // over.
    std::vector<Place> places(2 + 2 * _crossings.size());
    places[0] = {from, 0};
    places[1].spot = to;
    for (size_t i = 0; i < _crossings.size(); ++i)
        if (_crossings[i].areaBit & areaMask) {
            places[2 + 2 * i].spot = FindSpot(_crossings[i].entry, _crossings[i].radius, areaMask);
            places[3 + 2 * i].spot = FindSpot(_crossings[i].exit, _crossings[i].radius, areaMask);
        }
    return places;
}

void NavMeshCopy::SearchRoute(std::vector<Place>& places, int areaMask) {
    // A plain search with a linear pick of the nearest open place: there are only a few crossings, and each step's
    // walks cost far more than the pick.
    std::vector<Vector3> walk;
    for (;;) {
        int current = -1;
        for (int i = 0; i < std::ssize(places); ++i)
            if (!places[i].isDone && places[i].spot && std::isfinite(places[i].cost) &&
                (current < 0 || places[i].cost < places[current].cost))
                current = i;
        // The end being the cheapest open place means that no other way can still beat it. With no
        // place left to pick, the end keeps no predecessor.
        if (current < 0 || current == 1)
            return;
        places[current].isDone = true;
        if (current >= 2 && current % 2 == 0) {
            // From a crossing's entry the only way on is across it, to its exit.
            Place& exit = places[current + 1];
            const Crossing& crossing = _crossings[(current - 2) / 2];
            // A crossing 10 long with a cost of 2 adds 20, whereas walks are charged their bare
            // length.
            const float cost = places[current].cost + crossing.cost * Vector3::Distance(crossing.entry, crossing.exit);
            if (exit.spot && cost < exit.cost) {
                exit.cost = cost;
                exit.previous = current;
            }
            continue;
        }
        // Elsewhere a walk may reach the end or any crossing's entry.
        for (int next = 1; next < std::ssize(places); next += next == 1 ? 1 : 2) {
            Place& target = places[next];
            // `Walk` is false for a path that stops short, so only complete walks connect places.
            // `next` runs 1, 2, 4, 6: the end and the entries, as an exit is reached solely across
            // its crossing.
            if (!target.spot || target.isDone || !Walk(*places[current].spot, *target.spot, areaMask, walk))
                continue;
            if (const float cost = places[current].cost + LengthOf(walk); cost < target.cost) {
                target.cost = cost;
                target.previous = current;
            }
        }
    }
}

void NavMeshCopy::FollowRoute(const std::vector<Place>& places, int areaMask, std::vector<Vector3>& corners) {
    std::vector<int> chain;
    // The predecessors lead from the end back to the start, which has none, hence the reversal.
    for (int place = 1; place >= 0; place = places[place].previous)
        chain.push_back(place);
    std::ranges::reverse(chain);
    corners.clear();
    std::vector<Vector3> walk;
    for (size_t i = 1; i < chain.size(); ++i) {
        const bool isCrossing = chain[i] % 2 == 1 && chain[i] >= 3 && chain[i - 1] == chain[i] - 1;
        if (isCrossing) {
            // The walk before it already ended at the entry, so the exit alone is added.
            corners.push_back(places[chain[i]].spot->point);
            continue;
        }
        // The walks were not kept during the search, since most of them lead nowhere; the few on the route are found
        // again.
        Walk(*places[chain[i - 1]].spot, *places[chain[i]].spot, areaMask, walk);
        // A later walk begins at the corner added last, which is left out. A walk A, B, a crossing
        // to C and a walk C, D give A, B, C, D.
        corners.insert(corners.end(), walk.begin() + (corners.empty() ? 0 : 1), walk.end());
    }
}

bool NavMeshCopy::Walk(const Spot& from, const Spot& to, int areaMask, std::vector<Vector3>& corners) {
    const Vector3 start = from.point - _offset;
    Vector3 end = to.point - _offset;
    const dtQueryFilter filter = FilterOf(areaMask);
    int length = 0;
    _corridor.resize(LongestCorridor);
    _query->findPath(from.polygon, to.polygon, &start.x, &end.x, &filter, _corridor.data(), &length, LongestCorridor);
    // `corners` is left as it was here; otherwise it is replaced, even when the result is false.
    if (length == 0)
        return false;

    const bool isComplete = _corridor[length - 1] == to.polygon;
    // The goal was not reached, so the path ends at the point of the last polygon closest to it.
    // The copy keeps the input apart from the output, which is written to `end`.
    if (const Vector3 goal = end; !isComplete)
        _query->closestPointOnPoly(_corridor[length - 1], &goal.x, &end.x, nullptr);

    int count = 0;
    // Room for the corners, trimmed below to the number found: a corridor of 5 polygons gets 12.
    corners.resize(2 * length + 2);
    _query->findStraightPath(&start.x, &end.x, _corridor.data(), length, &corners.front().x, nullptr, nullptr, &count,
                             static_cast<int>(corners.size()));
    corners.resize(count);
    for (Vector3& corner : corners)
        corner += _offset;
    return isComplete;
}

} // namespace Vesk
