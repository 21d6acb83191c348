#pragma once

#include "platform/navigation/NavMeshData.h"

namespace Vesk {

/// A copy of a mesh, or a link, that has been placed. It stays until it is removed.
class SCRIPT_CLASS("Stage") NavMeshPlacement : public Object {
public:
    PROPERTY virtual bool valid() const = 0;
    virtual void Remove() = 0;
};

/// The answer to a path query, which can be used again for the next.
class SCRIPT_CLASS("Stage") NavMeshPath final : public Object {
public:
    std::vector<Vector3> corners;
    /// False when the path ends as near as it can get.
    bool isComplete = false;
};

/// The meshes and links that have been placed, and the queries on them. A path stays on one copy of a mesh.
class SCRIPT_CLASS("Stage") NavMesh {
public:
    static constexpr int AllAreas = -1;

    /// -1 for an unknown name.
    static int GetAreaFromName(std::string_view name);

    /// Places a copy, moved by `offset`. It is not valid when the data is none or has nothing to walk on.
    static Ref<NavMeshPlacement> AddNavMeshData(const Ref<NavMeshData>& data, Vector3 offset);
    /// A link with a cost modifier above 0 costs its length times that. Its ends may lie anywhere on the mesh.
    static Ref<NavMeshPlacement> AddLink(NavMeshLinkData link, Vector3 position, Quaternion rotation);

    /// The nearest point of those areas within `maxDistance`, which does not count the height by which baking may have
    /// missed the ground. Without one, `result` is zero.
    static bool SamplePosition(Vector3 point, OUT Vector3& result, float maxDistance, int areaMask);

    /// False, with no corners, when an end is not near a mesh of those areas.
    static bool CalculatePath(Vector3 from, Vector3 to, int areaMask, const Ref<NavMeshPath>& path);
};

} // namespace Vesk
