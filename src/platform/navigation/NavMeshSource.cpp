/*
 * Parses a mesh description into triangles and builds single tiles from them in the navigation
 * library's form. Parse fills the corners and areas through AddSurface, then the bounds, from
 * which the tile grid follows. BuildTile takes a TileBuilder through Rasterize, Carve for each
 * hole, TracePolygons and Finish; the order matters, since each step works on what the earlier
 * ones left in the builder. The costs of links live in a static list that all sources share, and a
 * cost's place in it decides its library area.
 */
#include "platform/navigation/NavMeshSource.h"

#include "platform/object/Format.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace Vesk {
namespace {

constexpr int NotWalkableArea = 1;
/// Where surfaces coincide the higher mark wins, so "Not Walkable" has the highest until the surfaces are merged.
constexpr uint8_t ForbiddenMark = RC_WALKABLE_AREA - 1;

// Marks are one above the area, since 0 is RC_NULL_AREA, which cannot be walked: area 0 becomes 1
// and area 2 becomes 3. DescribePolygons takes the one off again for the flags.
uint8_t MarkOf(int area) {
    return area == NotWalkableArea ? ForbiddenMark : static_cast<uint8_t>(area + 1);
}

Vector3 ReadPoint(const Json& json) {
    const auto component = [&](int index) { return static_cast<float>(At(json.AsArray(), index).AsNumber()); };
    return {component(0), component(1), component(2)};
}

// A surface that names no area gets index 0, the first name.
uint8_t ReadArea(const Json& name) {
    const auto& names = NavMeshSource::AreaNames;
    const auto found = name.IsNull() ? names.begin() : std::ranges::find(names, name.AsString());
    if (found == names.end())
        throw DataError(Format("there is no area \"{0}\"", name.AsString()));
    return static_cast<uint8_t>(found - names.begin());
}

// Cuts the outline into a fan around its first point, which suits convex outlines: four points
// give the triangles 0 1 2 and 0 2 3. Each triangle adds three corners and one area, and Rasterize
// relies on that ratio.
void AddPolygon(NavMeshSource& source, std::span<const Vector3> outline, uint8_t area) {
    for (size_t i = 2; i < outline.size(); ++i) {
        source.corners.insert(source.corners.end(), {outline[0], outline[i - 1], outline[i]});
        source.areas.push_back(area);
    }
}

// Adds the top and the four sides, but no bottom. The sides are upright, so with the default slope
// Rasterize marks them as not walkable, yet they still fill space and block the way.
void AddBox(NavMeshSource& source, Bounds box, uint8_t area) {
    const auto [x0, y0, z0] = box.min();
    const auto [x1, y1, z1] = box.max();
    const std::array<Vector3, 4> top = {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}};
    AddPolygon(source, top, area);
    for (size_t i = 0; i < top.size(); ++i) {
        const Vector3 a = top[i];
        const Vector3 b = top[(i + 1) % top.size()];
        AddPolygon(source, std::array{a, Vector3(a.x, y0, a.z), Vector3(b.x, y0, b.z), b}, area);
    }
}

void AddSurface(NavMeshSource& source, const Json& surface) {
    const uint8_t area = ReadArea(surface["area"]);
    if (surface["polygon"].IsNull())
        return AddBox(source, {ReadPoint(surface["center"]), ReadPoint(surface["size"])}, area);
    std::vector<Vector3> outline;
    std::ranges::transform(surface["polygon"].AsArray(), std::back_inserter(outline), ReadPoint);
    if (outline.size() < 3)
        throw DataError(Format("a polygon needs at least 3 points, not {0}", outline.size()));
    AddPolygon(source, outline, area);
}

/// Takes one tile through the steps from triangles to polygons.
class TileBuilder {
public:
    // Height rounds up and climb rounds down, so that the agent is never taken for smaller or
    // nimbler than it is: with a cellHeight of 0.3, a height of 2 takes 7 cells and a climb of 0.4
    // only 1.
    TileBuilder(const NavMeshSource& source, int tile)
        : _source(source), _tile(tile), _height(Mathf::CeilToInt(source.agentHeight / source.cellHeight)),
          _climb(Mathf::FloorToInt(source.agentClimb / source.cellHeight)) {}

    void Rasterize() {
        const Vector3 min = _source.TileBounds(_tile).min();
        const Vector3 max = _source.TileBounds(_tile).max();
        // The grid has a border on both sides, matching TileBounds: by default 128 + 2 * 6 = 140
        // cells.
        const int side = _source.tileCells + 2 * _source.BorderCells();
        Check(
            rcCreateHeightfield(&_context, *_solid, side, side, &min.x, &max.x, _source.cellSize, _source.cellHeight));

        // A triangle is flat enough when its normal is steeper than this: 45 degrees gives 0.707.
        // The absolute value below makes the winding of the corners irrelevant.
        const float flattest = std::cos(_source.agentSlope * Mathf::Deg2Rad);
        for (size_t i = 0; i < _source.areas.size(); ++i) {
            const Vector3* corner = &_source.corners[3 * i];
            const Vector3 normal = Vector3::Cross(corner[1] - corner[0], corner[2] - corner[0]).normalized();
            const uint8_t mark = std::abs(normal.y) > flattest ? MarkOf(_source.areas[i]) : RC_NULL_AREA;
            Check(rcRasterizeTriangle(&_context, &corner[0].x, &corner[1].x, &corner[2].x, mark, *_solid, _climb));
        }
        // This filter can make spans walkable again, so it runs before the two that only take
        // walkability away.
        rcFilterLowHangingWalkableObstacles(&_context, _climb, *_solid);
        rcFilterLedgeSpans(&_context, _height, _climb, *_solid);
        rcFilterWalkableLowHeightSpans(&_context, _height, *_solid);
        Check(rcBuildCompactHeightfield(&_context, _height, _climb, *_solid, *_open));
        // The forbidden mark has won where surfaces coincide, and now becomes plain unwalkable
        // ground. If it stayed, the steps after this would count it as walkable and build polygons
        // on it.
        std::replace(_open->areas, _open->areas + _open->spanCount, ForbiddenMark, RC_NULL_AREA);
    }

    // Needs the open heightfield from Rasterize and an outline that is not empty. It must come
    // before TracePolygons, whose erosion then keeps the agent's radius clear around the hole too.
    // The hole reaches down by the agent's height, so that ground under a raised obstacle is cut
    // where the agent would not fit: with its bottom at 1.5 and an agent of 2, the cut starts at
    // -0.5 and takes in a floor at 0.
    void Carve(const NavMeshCarving& carving) {
        rcMarkConvexPolyArea(&_context, &carving.outline.front().x, static_cast<int>(carving.outline.size()),
                             carving.bounds.min().y - _source.agentHeight, carving.bounds.max().y, RC_NULL_AREA,
                             *_open);
    }

    void TracePolygons() {
        constexpr int SmallestIsland = 16;
        constexpr int SmallestUnmergedRegion = 400;
        constexpr float OutlineErrorInCells = 1.3f;
        // Detour takes no more than 6 corners for a polygon.
        constexpr int MostCorners = 6;
        // Shrinks the ground by the agent's radius, rounded up to whole cells, so that a path can
        // treat the agent as a point: 0.5 / 0.2 gives 3 cells.
        Check(rcErodeWalkableArea(&_context, Mathf::CeilToInt(_source.agentRadius / _source.cellSize), *_open));
        // The regions grow along this distance field, so it has to be built after the erosion and
        // before them.
        Check(rcBuildDistanceField(&_context, *_open));
        Check(rcBuildRegions(&_context, *_open, _source.BorderCells(), SmallestIsland, SmallestUnmergedRegion));
        Check(rcBuildContours(&_context, *_open, OutlineErrorInCells, 0, *_contours));
        // With no contours the polygon mesh stays empty, and Finish answers with empty bytes.
        if (_contours->nconts == 0)
            return;
        Check(rcBuildPolyMesh(&_context, *_contours, MostCorners, *_polygons));
        Check(rcBuildPolyMeshDetail(&_context, *_polygons, *_open, 4 * _source.cellSize, _source.cellHeight, *_detail));
    }

    // Packs the polygons and links into one block for Detour. The arrays run side by side: entry i
    // of each belongs to link i, except that ends holds two points a link. A tile without polygons
    // drops its links as well.
    Bytes Finish(std::span<const NavMeshLinkData> links) {
        if (_polygons->npolys == 0)
            return {};
        std::vector<Vector3> ends;
        std::vector<float> radii;
        std::vector<uint16_t> flags;
        Bytes areas, directions;
        for (const NavMeshLinkData& link : links) {
            ends.insert(ends.end(), {link.startPosition, link.endPosition});
            // Narrow links still search twice the agent's radius around their ends: by default a
            // width of 0 gives 1, and a width of 3 gives 1.5.
            radii.push_back(std::max(link.width / 2, 2 * _source.agentRadius));
            // The flag comes from the link's own area even when its library area stands for a
            // cost, so masks still work by area.
            flags.push_back(static_cast<uint16_t>(1u << (link.area & 31)));
            areas.push_back(static_cast<uint8_t>(NavMeshSource::LinkAreaOf(link)));
            directions.push_back(link.bidirectional);
        }

        // From here on tile only points into the vectors and meshes, which must stay alive and
        // unchanged until the data is created.
        dtNavMeshCreateParams tile = DescribePolygons();
        tile.offMeshConCount = static_cast<int>(links.size());
        // The library reads six floats a link, so Vector3 has to be three floats without padding.
        tile.offMeshConVerts = reinterpret_cast<const float*>(ends.data());
        tile.offMeshConRad = radii.data();
        tile.offMeshConFlags = flags.data();
        tile.offMeshConAreas = areas.data();
        tile.offMeshConDir = directions.data();

        uint8_t* data = nullptr;
        int size = 0;
        Check(dtCreateNavMeshData(&tile, &data, &size));
        // The library allocated this block, so it goes back through dtFree once the bytes are
        // copied out.
        const std::unique_ptr<uint8_t, decltype(&dtFree)> owned(data, dtFree);
        return {data, data + size};
    }

private:
    template <class T>
    using Owned = std::unique_ptr<T, void (*)(T*)>;

    static void Check(bool hasSucceeded) {
        if (!hasSucceeded)
            throw DataError("A tile of the navigation mesh is too complex: lower \"tileCells\"");
    }

    dtNavMeshCreateParams DescribePolygons() {
        const rcPolyMesh& mesh = *_polygons;
        // Turns each mark into the mask bit of its area: mark 3 sets bit 2, for area 2.
        for (int i = 0; i < mesh.npolys; ++i)
            mesh.flags[i] = static_cast<uint16_t>(1u << (mesh.areas[i] - 1));
        return {.verts = mesh.verts,
                .vertCount = mesh.nverts,
                .polys = mesh.polys,
                .polyFlags = mesh.flags,
                .polyAreas = mesh.areas,
                .polyCount = mesh.npolys,
                .nvp = mesh.nvp,
                .detailMeshes = _detail->meshes,
                .detailVerts = _detail->verts,
                .detailVertsCount = _detail->nverts,
                .detailTris = _detail->tris,
                .detailTriCount = _detail->ntris,
                .tileX = _tile % _source.TileColumns(),
                .tileY = _tile / _source.TileColumns(),
                .bmin = {mesh.bmin[0], mesh.bmin[1], mesh.bmin[2]},
                .bmax = {mesh.bmax[0], mesh.bmax[1], mesh.bmax[2]},
                .walkableHeight = _source.agentHeight,
                .walkableRadius = _source.agentRadius,
                .walkableClimb = _source.agentClimb,
                .cs = mesh.cs,
                .ch = mesh.ch,
                .buildBvTree = false};
    }

    const NavMeshSource& _source;
    const int _tile;
    const int _height;
    const int _climb;
    // False turns off the library's log and timers.
    rcContext _context{false};
    Owned<rcHeightfield> _solid{rcAllocHeightfield(), rcFreeHeightField};
    Owned<rcCompactHeightfield> _open{rcAllocCompactHeightfield(), rcFreeCompactHeightfield};
    Owned<rcContourSet> _contours{rcAllocContourSet(), rcFreeContourSet};
    Owned<rcPolyMesh> _polygons{rcAllocPolyMesh(), rcFreePolyMesh};
    Owned<rcPolyMeshDetail> _detail{rcAllocPolyMeshDetail(), rcFreePolyMeshDetail};
};

/// Once a cost has an area it keeps it, so that the tiles that are built already stay right.
std::vector<float>& linkCosts() {
    static std::vector<float> costs;
    return costs;
}

} // namespace

int NavMeshSource::LinkAreaOf(const NavMeshLinkData& link) {
    // Written as a negation so that NaN ends here along with zero and negative values. NaN equals
    // nothing, so the search below would give it a new entry each time.
    if (!(link.costModifier > 0))
        return link.area & 31;
    std::vector<float>& costs = linkCosts();
    auto found = std::ranges::find(costs, link.costModifier);
    if (found == costs.end()) {
        if (costs.size() == MostLinkCosts)
            throw ArgumentError(Format("Links can have at most {0} different costs", MostLinkCosts));
        found = costs.insert(costs.end(), link.costModifier);
    }
    // If 2 was the first cost and 5 the second, their links get areas 32 and 33, and a later link
    // with cost 2 gets 32 again.
    return FirstLinkCostArea + static_cast<int>(found - costs.begin());
}

// The span points into the shared list, so it must be fetched again after LinkAreaOf has added a
// cost.
std::span<const float> NavMeshSource::LinkCosts() {
    return linkCosts();
}

NavMeshSource NavMeshSource::Parse(const Json& description) {
    NavMeshSource source;
    // Points into source, so that one branch below can fill any of these fields.
    const std::map<std::string_view, float*> lengths = {
        {"agentRadius", &source.agentRadius}, {"agentHeight", &source.agentHeight}, {"agentClimb", &source.agentClimb},
        {"agentSlope", &source.agentSlope},   {"cellSize", &source.cellSize},       {"cellHeight", &source.cellHeight}};
    // The order of the branches matters: surfaces is the one key that is not a number, and the
    // range check covers all others before a value is stored. An unknown key with a number out of
    // range thus reports the range.
    for (const auto& [key, value] : description.AsObject()) {
        if (key == "surfaces")
            for (size_t i = 0; i < value.AsArray().size(); ++i)
                try {
                    AddSurface(source, value.AsArray()[i]);
                } catch (const DataError& error) {
                    throw DataError(Format("surface {0}: {1}", i, error));
                }
        else if (!(value.AsNumber() >= 0.01 && value.AsNumber() <= 1024))
            throw DataError(Format("\"{0}\" is from 0.01 to 1024", key));
        else if (key == "tileCells")
            source.tileCells = static_cast<int>(value.AsInteger());
        else if (float* const* length = FindValue(lengths, key))
            **length = static_cast<float>(value.AsNumber());
        else
            throw DataError(Format("a navigation mesh has no key \"{0}\"", key));
    }
    if (source.corners.empty())
        throw DataError("a navigation mesh needs \"surfaces\"");

    // Starts from a corner of the mesh, since starting from the origin would draw that into the
    // bounds.
    source.bounds = {source.corners.front(), Vector3::zero()};
    for (const Vector3 corner : source.corners)
        source.bounds.Encapsulate(corner);
    constexpr int64_t MostTiles = 1024;
    // The product is taken in 64 bits, where two large int counts cannot overflow.
    if (int64_t{source.TileColumns()} * source.TileRows() > MostTiles)
        throw DataError("the navigation mesh has too many tiles: raise \"cellSize\" or \"tileCells\"");
    return source;
}

// The margin is the border at the sides and the agent's height above and below. By default a tile
// is 25.6 wide and its border 1.2, so the first one reaches from -1.2 to 26.8, counted from the
// mesh's lowest corner.
Bounds NavMeshSource::TileBounds(int tile) const {
    const int row = tile / TileColumns(), column = tile % TileColumns();
    const Vector3 index(static_cast<float>(column), 0, static_cast<float>(row));
    const Vector3 corner = bounds.min() + index * TileSize();
    const float border = static_cast<float>(BorderCells()) * cellSize;
    const Vector3 margin(border, agentHeight, border);
    return Bounds::FromMinMax(corner - margin, corner + Vector3(TileSize(), bounds.size().y, TileSize()) + margin);
}

Bytes NavMeshSource::BuildTile(int tile, std::span<const NavMeshCarving> carvings,
                               std::span<const NavMeshLinkData> links) const {
    TileBuilder builder(*this, tile);
    builder.Rasterize();
    for (const NavMeshCarving& carving : carvings)
        builder.Carve(carving);
    builder.TracePolygons();
    return builder.Finish(links);
}

} // namespace Vesk
