#pragma once

#include "platform/navigation/NavMeshData.h"

#include <limits>
#include <optional>

class dtNavMesh;
class dtNavMeshQuery;

namespace Vesk {

/// One placed copy of a mesh, in the navigation library. It takes and gives world positions.
class NavMeshCopy {
public:
    struct Spot {
        uint32_t polygon = 0;
        Vector3 point;
        float distance = 0;
    };

    /// Nothing is built until the first `Adapt`.
    NavMeshCopy(Ref<NavMeshData> data, Vector3 offset);
    ~NavMeshCopy();

    /// Rebuilds the tiles whose holes or links differ from the last time.
    void Adapt(const std::vector<NavMeshCarving>& carvings, const std::vector<NavMeshLinkData>& links);

    std::optional<Spot> FindSpot(Vector3 point, std::optional<float> maxDistance, int areaMask) const;
    /// Says whether the path reaches its end. It may cross links, which cost their length times their cost modifier.
    bool FindPath(const Spot& from, const Spot& to, int areaMask, std::vector<Vector3>& corners);

private:
    /// A link whose ends lie on tiles that do not touch, which the library cannot join. A path crosses it as a walk
    /// to its entry, the crossing and a walk on from its exit.
    struct Crossing {
        Vector3 entry;
        Vector3 exit;
        float radius = 0;
        float cost = 0;
        int areaBit = 0;
    };
    struct Changes {
        std::vector<NavMeshCarving> carvings;
        std::vector<NavMeshLinkData> links;

        bool operator==(const Changes&) const = default;
    };

    /// A place of the search over the ends of the crossings: place 0 is the start, place 1 the end, and crossing i has
    /// its entry at 2 i + 2 and its exit at 2 i + 3.
    struct Place {
        std::optional<Spot> spot;
        float cost = std::numeric_limits<float>::infinity();
        int previous = -1;
        bool isDone = false;
    };

    struct Tile {
        Changes changes;
        /// The library works in this memory.
        Bytes data;
        uint32_t handle = 0;
    };

    void Create();
    int TileOf(Vector3 local) const;
    bool IsNear(const NavMeshLinkData& link) const;
    Changes ChangesOf(int tile) const;
    bool Walk(const Spot& from, const Spot& to, int areaMask, std::vector<Vector3>& corners);
    /// A path over the crossings, for when some of them may be taken. The walks between them are found as they are
    /// needed.
    bool Route(const Spot& from, const Spot& to, int areaMask, std::vector<Vector3>& corners);
    std::vector<Place> RoutePlaces(const Spot& from, const Spot& to, int areaMask) const;
    /// Costs each place that can be reached, and links it to the place that it is best reached from.
    void SearchRoute(std::vector<Place>& places, int areaMask);
    /// The corners from the start to the end along the links that the search left.
    void FollowRoute(const std::vector<Place>& places, int areaMask, std::vector<Vector3>& corners);
    void Replace(int index, Changes changes);

    const Ref<NavMeshData> _data;
    const Vector3 _offset;
    /// The links as given, and those that the tiles hold.
    std::vector<NavMeshLinkData> _links;
    Changes _world;
    std::vector<Tile> _tiles;
    std::unique_ptr<dtNavMesh> _mesh;
    std::unique_ptr<dtNavMeshQuery> _query;
    std::vector<uint32_t> _corridor;
    std::vector<Crossing> _crossings;
};

} // namespace Vesk
