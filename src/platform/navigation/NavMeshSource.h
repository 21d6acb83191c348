#pragma once

#include "platform/io/Json.h"
#include "platform/math/Geometry.h"

#include <array>

namespace Vesk {

/// A hole that an obstacle cuts: an upright prism over a convex outline.
struct NavMeshCarving {
    std::vector<Vector3> outline;
    Bounds bounds;

    friend bool operator==(const NavMeshCarving& a, const NavMeshCarving& b) {
        return a.outline == b.outline && a.bounds.extents == b.bounds.extents;
    }
};

/// A way between two points of the mesh that is not walked: a jump, a ladder, a portal.
struct SCRIPT_CLASS("Stage") NavMeshLinkData {
    Vector3 startPosition;
    Vector3 endPosition;
    /// Widens the search for the mesh at both ends.
    float width = 0;
    /// Above 0, crossing costs the link's length times this; otherwise its length. The agent type is kept for
    /// scripts: there is one kind of agent.
    float costModifier = 0;
    int agentTypeID = 0;
    int area = 0;
    bool bidirectional = true;

    bool operator==(const NavMeshLinkData&) const = default;
};

/// The triangles that a mesh is built from and the agent that it is built for. The mesh is a grid of square tiles, so
/// that an obstacle or link rebuilds only those that it touches.
struct NavMeshSource {
    /// The areas, by index. A mask has one bit for each.
    static constexpr std::array<std::string_view, 6> AreaNames = {"Walkable", "Not Walkable", "Jump",
                                                                  "Safe",     "Flyable",      "Walkable Border"};

    /// Links with a cost of their own get an area of the navigation library from here on, one for each cost.
    static constexpr int FirstLinkCostArea = 32;
    static constexpr int MostLinkCosts = 32;

    /// The navigation library's area of a link. Throws when more costs are in use than there are areas for them.
    static int LinkAreaOf(const NavMeshLinkData& link);
    /// By area, from `FirstLinkCostArea` on.
    static std::span<const float> LinkCosts();

    float agentRadius = 0.5f;
    float agentHeight = 2;
    float agentClimb = 0.4f;
    float agentSlope = 45;
    float cellSize = 0.2f;
    float cellHeight = 0.05f;
    int tileCells = 128;

    /// Three corners for each area.
    std::vector<Vector3> corners;
    Bytes areas;
    Bounds bounds;

    /// From a ".navmesh" file. Throws DataError.
    static NavMeshSource Parse(const Json& description);

    float TileSize() const { return cellSize * static_cast<float>(tileCells); }
    int TileColumns() const { return std::max(1, Mathf::CeilToInt(bounds.size().x / TileSize())); }
    int TileRows() const { return std::max(1, Mathf::CeilToInt(bounds.size().z / TileSize())); }
    /// With the border that building it looks at. Tiles count along X first.
    Bounds TileBounds(int tile) const;

    /// The tile in the navigation library's form; empty when nothing on it can be walked.
    Bytes BuildTile(int tile, std::span<const NavMeshCarving> carvings, std::span<const NavMeshLinkData> links) const;

    int BorderCells() const { return Mathf::CeilToInt(agentRadius / cellSize) + 3; }
};

} // namespace Vesk
