#pragma once

#include "platform/graphics/Mesh.h"

namespace Vesk {

/// Lists that a renderer refills for every draw and hands to a mesh of its own, keeping their memory between draws.
struct ScratchMesh {
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    void Clear() {
        vertices.clear();
        colors.clear();
        uv.clear();
        triangles.clear();
    }

    /// Makes the mesh on first use.
    void CopyTo(Ref<Mesh>& mesh) const {
        if (!mesh)
            mesh = New<Mesh>();
        mesh->setVertices(vertices);
        mesh->setColors(colors);
        mesh->setUv(uv);
        mesh->setTriangles(triangles);
    }
};

} // namespace Vesk
