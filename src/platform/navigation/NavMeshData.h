#pragma once

#include "platform/math/Quaternion.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// A navigation mesh as the packer baked it from a ".navmesh" file. `NavMesh::AddNavMeshData` places it.
class SCRIPT_CLASS("Stage") NavMeshData final : public Asset {
public:
    NO_SCRIPT NavMeshData(NavMeshSource source, std::vector<Bytes> tiles)
        : source(std::move(source)), tiles(std::move(tiles)) {}

    PROPERTY Bounds sourceBounds() const { return source.bounds; }

    /// Where it was baked, for scripts to read. Its surfaces are given in world space all the same.
    Vector3 position;
    Quaternion rotation;

    NO_SCRIPT const NavMeshSource source;
    NO_SCRIPT const std::vector<Bytes> tiles;
};

} // namespace Vesk
