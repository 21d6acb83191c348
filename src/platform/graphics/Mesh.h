#pragma once

#include "platform/graphics/GpuResource.h"
#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Vector2.h"
#include "platform/scene/Asset.h"

#include <algorithm>

namespace Vesk {

enum class SCRIPT_CLASS("Stage") MeshTopology { Triangles, Lines };

/// The part of a mesh that one material draws. A triangle's front is the side from which it winds clockwise.
struct SCRIPT_CLASS("Stage") SubMesh {
    std::vector<int> indices;
    MeshTopology topology = MeshTopology::Triangles;
};

/// Vertices and the sub-meshes that index them. A list that is not as long as `vertices` is left out when drawing, and
/// so is a sub-mesh whose indices no longer fit. Setting a list reuses its memory.
class SCRIPT_CLASS("Stage") Mesh final : public Asset {
public:
    Mesh() = default;

    /// Shared meshes of side 1 around the origin, "builtin.ab:Quad" and "builtin.ab:Cube". The quad faces -Z.
    PROPERTY static Ref<Mesh> quad();
    PROPERTY static Ref<Mesh> cube();

    PROPERTY int vertexCount() const { return int(_vertices.size()); }
    PROPERTY const std::vector<Vector3>& vertices() const { return _vertices; }
    /// Recalculates the bounds too.
    PROPERTY void setVertices(const std::vector<Vector3>& vertices);
    PROPERTY const std::vector<Vector3>& normals() const { return _normals; }
    PROPERTY void setNormals(const std::vector<Vector3>& normals) { Assign(_normals, normals); }
    PROPERTY const std::vector<Color>& colors() const { return _colors; }
    PROPERTY void setColors(const std::vector<Color>& colors) { Assign(_colors, colors); }
    PROPERTY const std::vector<Vector2>& uv() const { return _uv; }
    PROPERTY void setUv(const std::vector<Vector2>& uv) { Assign(_uv, uv); }
    PROPERTY const std::vector<Vector2>& uv2() const { return _uv2; }
    PROPERTY void setUv2(const std::vector<Vector2>& uv) { Assign(_uv2, uv); }
    PROPERTY const std::vector<Vector2>& uv3() const { return _uv3; }
    PROPERTY void setUv3(const std::vector<Vector2>& uv) { Assign(_uv3, uv); }
    PROPERTY const std::vector<Vector2>& uv4() const { return _uv4; }
    PROPERTY void setUv4(const std::vector<Vector2>& uv) { Assign(_uv4, uv); }

    /// The triangles of all sub-meshes. Setting them leaves one sub-mesh.
    PROPERTY std::vector<int> triangles() const;
    PROPERTY void setTriangles(const std::vector<int>& indices);

    PROPERTY int subMeshCount() const { return int(_subMeshes.size()); }
    PROPERTY void setSubMeshCount(int count);
    const std::vector<int>& GetIndices(int subMesh) const { return At(_subMeshes, subMesh).indices; }
    MeshTopology GetTopology(int subMesh) const { return At(_subMeshes, subMesh).topology; }
    /// Throws for an index that names no vertex, and for an incomplete triangle or line.
    void SetIndices(const std::vector<int>& indices, MeshTopology topology, int subMesh);

    PROPERTY Bounds bounds() const { return _bounds; }
    PROPERTY void setBounds(Bounds bounds) { _bounds = bounds; }
    void RecalculateBounds();
    void RecalculateNormals();

    /// Leaves no vertex and one empty sub-mesh.
    void Clear();

    NO_SCRIPT GpuSlot& gpu() const { return _gpu; }
    NO_SCRIPT void OnFieldsLoaded() override;

private:
    void OnDestroy() override;

    template <class T>
    void Assign(std::vector<T>& list, const std::vector<T>& values) {
        // A mesh rebuilt every frame grows by doubling, so a frame a little larger than all before it allocates
        // nothing.
        if (values.size() > list.capacity() && list.capacity() != 0)
            list.reserve(std::max(values.size(), 2 * list.capacity()));
        if (&list != &values)
            list.assign(values.begin(), values.end());
        _gpu.isStale = true;
    }
    void CheckIndices(const std::vector<int>& indices, MeshTopology topology) const;

    STORED std::vector<Vector3> _vertices;
    STORED std::vector<Vector3> _normals;
    STORED std::vector<Color> _colors;
    STORED std::vector<Vector2> _uv;
    STORED std::vector<Vector2> _uv2;
    STORED std::vector<Vector2> _uv3;
    STORED std::vector<Vector2> _uv4;
    STORED std::vector<SubMesh> _subMeshes{1};
    Bounds _bounds;
    mutable GpuSlot _gpu;
};

} // namespace Vesk
