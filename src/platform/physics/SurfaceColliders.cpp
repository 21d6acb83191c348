/*
 * Turns triangles into a Bullet mesh that answers bounds and segment queries. The subclasses only
 * gather vertices and indices in object space; `GetSurface` builds the mesh from them on the first
 * query and keeps it. Both queries share that cached surface, so a setter stores its new source
 * before it calls `DropSurface`.
 */
#include "platform/physics/SurfaceColliders.h"

#include "platform/physics/ShapeCast.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

namespace Vesk {

struct SurfaceCollider::Surface {
    // Declared before the shape, which keeps a pointer to it: members are destroyed in reverse
    // order, so the shape goes first.
    btTriangleMesh triangles;
    /// None without triangles.
    std::optional<btBvhTriangleMeshShape> shape;
    Bounds bounds;
};

// Defined here because the unique pointer needs the complete `Surface` to delete it.
SurfaceCollider::SurfaceCollider() = default;
SurfaceCollider::~SurfaceCollider() = default;

void SurfaceCollider::DropSurface() {
    // The old surface goes before `Reshape`, so that bounds asked for from then on come from the
    // new triangles.
    _surface.reset();
    Reshape();
}

const SurfaceCollider::Surface& SurfaceCollider::GetSurface() const {
    if (_surface)
        return *_surface;

    const Triangles source = CollectTriangles();
    auto surface = std::make_unique<Surface>();
    const auto corner = [&](size_t index) {
        const Vector3 vertex = At(source.vertices, source.indices[index]);
        // The first vertex starts the bounds. Growing them from the origin instead would stretch a
        // mesh between x = 5 and 7 to reach from 0 to 7.
        if (index == 0)
            surface->bounds = {vertex, Vector3::zero()};
        surface->bounds.Encapsulate(vertex);
        return btVector3(vertex.x, vertex.y, vertex.z);
    };
    // An incomplete last triple is left out: seven indices give two triangles.
    for (size_t index = 0; index + 2 < source.indices.size(); index += 3) {
        // Braces evaluate from left to right, so `corner(0)` runs first. As plain arguments the
        // calls could run in another order, and a late `corner(0)` would reset bounds already
        // grown.
        const std::array corners = {corner(index), corner(index + 1), corner(index + 2)};
        surface->triangles.addTriangle(corners[0], corners[1], corners[2]);
    }
    if (surface->triangles.getNumTriangles() > 0)
        surface->shape.emplace(&surface->triangles, false);
    // An empty surface is kept too, so that a collider without triangles does not collect them
    // again on each query.
    _surface = std::move(surface);
    return *_surface;
}

Bounds SurfaceCollider::ComputeBounds() const {
    return ToWorld(GetSurface().bounds);
}

std::optional<Collider::Contact> SurfaceCollider::Intersect(Segment segment) const {
    const Surface& surface = GetSurface();
    return surface.shape ? ShapeCast::Against(*surface.shape, transform()->localToWorldMatrix(), segment)
                         : std::nullopt;
}

void MeshCollider::setSharedMesh(Ref<Mesh> mesh) {
    _sharedMesh = std::move(mesh);
    DropSurface();
}

SurfaceCollider::Triangles MeshCollider::CollectTriangles() const {
    return _sharedMesh ? Triangles{_sharedMesh->vertices(), _sharedMesh->triangles()} : Triangles();
}

void TerrainCollider::setTerrainData(Ref<TerrainData> data) {
    _terrainData = std::move(data);
    DropSurface();
}

SurfaceCollider::Triangles TerrainCollider::CollectTriangles() const {
    Triangles field;
    // Fewer than two samples either way make no cell, and the spacing below would divide by zero.
    if (!_terrainData || _terrainData->rows() < 2 || _terrainData->columns() < 2)
        return field;

    const int rows = _terrainData->rows();
    const int columns = _terrainData->columns();
    const Vector3 size = _terrainData->size();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            field.vertices.emplace_back(size.x * float(column) / float(columns - 1),
                                        _terrainData->GetHeight(column, row), size.z * float(row) / float(rows - 1));
            // The last row and column start no cell. With three columns, the cell at 1 gives the
            // triangles 1, 4, 5 and 1, 5, 2, wound so that their fronts face up.
            if (const int at = row * columns + column; row + 1 < rows && column + 1 < columns)
                field.indices.insert(field.indices.end(),
                                     {at, at + columns, at + columns + 1, at, at + columns + 1, at + 1});
        }
    }
    return field;
}

} // namespace Vesk
