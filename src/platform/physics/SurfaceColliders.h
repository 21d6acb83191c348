#pragma once

#include "platform/graphics/Mesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TerrainData.h"

namespace Vesk {

/// A collider made of triangles, which a ray hits from the front only.
class SCRIPT_CLASS("Stage") SurfaceCollider : public Collider {
public:
    ~SurfaceCollider() override;

protected:
    struct Triangles {
        std::vector<Vector3> vertices;
        std::vector<int> indices;
    };

    SurfaceCollider();

    /// In the object's space. Asked for on the first query, and again after `DropSurface`.
    virtual Triangles CollectTriangles() const = 0;
    void DropSurface();

private:
    struct Surface;

    const Surface& GetSurface() const;
    Bounds ComputeBounds() const override;
    std::optional<Contact> Intersect(Segment segment) const override;

    mutable std::unique_ptr<Surface> _surface;
};

class SCRIPT_CLASS("Stage") MeshCollider final : public SurfaceCollider {
public:
    /// The collider keeps a copy of the triangles: after changing the mesh, set it again.
    PROPERTY Ref<Mesh> sharedMesh() const { return _sharedMesh; }
    PROPERTY void setSharedMesh(Ref<Mesh> mesh);

private:
    Triangles CollectTriangles() const override;

    STORED Ref<Mesh> _sharedMesh;
};

class SCRIPT_CLASS("Stage") TerrainCollider final : public SurfaceCollider {
public:
    PROPERTY Ref<TerrainData> terrainData() const { return _terrainData; }
    PROPERTY void setTerrainData(Ref<TerrainData> data);

private:
    Triangles CollectTriangles() const override;

    STORED Ref<TerrainData> _terrainData;
};

} // namespace Vesk
