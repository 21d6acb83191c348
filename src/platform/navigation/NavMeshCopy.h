#pragma once

#include "platform/navigation/NavMeshData.h"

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
    /// Says whether the path reaches its end.
    bool FindPath(const Spot& from, const Spot& to, int areaMask, std::vector<Vector3>& corners);

private:
    struct Changes {
        std::vector<NavMeshCarving> carvings;
        std::vector<NavMeshLinkData> links;

        bool operator==(const Changes&) const = default;
    };

    struct Tile {
        Changes changes;
        /// The library works in this memory.
        Bytes data;
        uint32_t handle = 0;
    };

    void Create();
    Changes ChangesOf(int tile) const;
    void Replace(int index, Changes changes);

    const Ref<NavMeshData> _data;
    const Vector3 _offset;
    Changes _world;
    std::vector<Tile> _tiles;
    std::unique_ptr<dtNavMesh> _mesh;
    std::unique_ptr<dtNavMeshQuery> _query;
    std::vector<uint32_t> _corridor;
};

} // namespace Vesk
