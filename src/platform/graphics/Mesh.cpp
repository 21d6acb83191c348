/*
 * Holds geometry in plain lists and marks the GPU copy stale when a setter changes them. Indices
 * are checked against the vertices present at that moment, so vertices have to be set before
 * triangles. Bounds follow the vertices by themselves, while normals are worked out only on
 * request. The built-in quad and cube are made through the same setters.
 */
#include "platform/graphics/Mesh.h"

#include "platform/assets/Resources.h"

namespace Vesk {
namespace {

/// One square of side 1 for each normal, `offset` away from the origin along it.
Ref<Mesh> MakeFaces(const std::vector<Vector3>& faceNormals, float offset) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    for (const Vector3 normal : faceNormals) {
        // The cross product below needs an `up` that is not parallel to the normal, so faces that
        // look along Y use Z instead.
        const Vector3 up = normal.y == 0 ? Vector3::up() : Vector3::forward();
        const Vector3 right = Vector3::Cross(normal, up);
        // The face's own vertices are not added yet, so the size is the number of its first one:
        // the second face gets 4, 5, 6 and 4, 6, 7.
        for (const int corner : {0, 1, 2, 0, 2, 3})
            triangles.push_back(int(vertices.size()) + corner);
        for (const Vector2 corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
            vertices.push_back(normal * offset + right * (corner.x - 0.5f) + up * (corner.y - 0.5f));
            normals.push_back(normal);
            uv.push_back(corner);
        }
    }
    Ref<Mesh> mesh = New<Mesh>();
    mesh->setVertices(vertices);
    mesh->setNormals(normals);
    mesh->setUv(uv);
    mesh->setTriangles(triangles);
    return mesh;
}

const BuiltinResource quadMesh("Quad", []() -> Ref<EngineObject> { return MakeFaces({Vector3::back()}, 0); });
const BuiltinResource cubeMesh("Cube", []() -> Ref<EngineObject> {
    return MakeFaces(
        {Vector3::back(), Vector3::forward(), Vector3::left(), Vector3::right(), Vector3::up(), Vector3::down()}, 0.5f);
});

} // namespace

Ref<Mesh> Mesh::quad() {
    return As<Mesh>(quadMesh.Get());
}

Ref<Mesh> Mesh::cube() {
    return As<Mesh>(cubeMesh.Get());
}

void Mesh::setVertices(const std::vector<Vector3>& vertices) {
    Assign(_vertices, vertices);
    RecalculateBounds();
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const SubMesh& part : _subMeshes)
        if (part.topology == MeshTopology::Triangles)
            all.insert(all.end(), part.indices.begin(), part.indices.end());
    return all;
}

void Mesh::setTriangles(const std::vector<int>& indices) {
    // This comes before the other sub-meshes are dropped, so a list that fails the check leaves
    // them all in place.
    SetIndices(indices, MeshTopology::Triangles, 0);
    setSubMeshCount(1);
}

void Mesh::setSubMeshCount(int count) {
    // At least one sub-mesh remains, so setTriangles can count on number 0.
    _subMeshes.resize(std::max(count, 1));
    _gpu.isStale = true;
}

void Mesh::SetIndices(const std::vector<int>& indices, MeshTopology topology, int subMesh) {
    // Checking before anything is assigned keeps the old indices when the new ones are refused.
    CheckIndices(indices, topology);
    SubMesh& part = At(_subMeshes, subMesh);
    Assign(part.indices, indices);
    part.topology = topology;
}

void Mesh::RecalculateBounds() {
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 min = _vertices.empty() ? Vector3() : _vertices.front();
    Vector3 max = min;
    for (const Vector3 vertex : _vertices) {
        min = Vector3::Min(min, vertex);
        max = Vector3::Max(max, vertex);
    }
    _bounds = Bounds::FromMinMax(min, max);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(_vertices.size());
    const std::vector<int> corners = triangles();
    for (size_t i = 0; i < corners.size(); i += 3) {
        const Vector3 a = At(_vertices, corners[i]);
        // The cross product is twice as long as the triangle's area, so larger faces pull a shared
        // vertex's normal further their way. Vertices that faces do not share keep hard edges.
        const Vector3 face = Vector3::Cross(At(_vertices, corners[i + 1]) - a, At(_vertices, corners[i + 2]) - a);
        for (size_t corner = i; corner < i + 3; ++corner)
            sums[corners[corner]] += face;
    }
    for (Vector3& sum : sums)
        sum = sum.normalized();
    setNormals(sums);
}

void Mesh::Clear() {
    // The lists cleared directly below do not mark the GPU copy stale; this call and setTriangles
    // do it for them.
    setVertices({});
    _normals.clear();
    _colors.clear();
    _uv.clear();
    _uv2.clear();
    _uv3.clear();
    _uv4.clear();
    setTriangles({});
}

void Mesh::OnFieldsLoaded() {
    // Setting the count to itself looks idle, but it adds the one sub-mesh that loaded content may
    // lack and marks the GPU copy stale.
    setSubMeshCount(subMeshCount());
    for (const SubMesh& part : _subMeshes)
        CheckIndices(part.indices, part.topology);
    // The bounds are not stored, so they have to be worked out again after loading.
    RecalculateBounds();
}

void Mesh::OnDestroy() {
    _gpu.Free();
}

void Mesh::CheckIndices(const std::vector<int>& indices, MeshTopology topology) const {
    // Four indices make two lines but no whole number of triangles. An empty list passes for both.
    if (indices.size() % (topology == MeshTopology::Lines ? 2 : 3) != 0)
        throw ArgumentError("The indices end in the middle of a triangle or line");
    for (const int index : indices)
        if (index < 0 || index >= vertexCount())
            throw RangeError(index, vertexCount());
}

} // namespace Vesk
