/*
 * Fills a mesh with quads, each as four vertices and two triangles that share a diagonal.
 */
#include "platform/canvas/UIMesh.h"

namespace Vesk {

void UIMesh::Clear() {
    vertices.clear();
    indices.clear();
}

void UIMesh::AddQuad(std::span<const UIVertex, 4> corners) {
    // Taken before the vertices go in, as the indices count from there: with 4 vertices present,
    // the new quad gets 4, 5, 6 and 6, 7, 4.
    const auto first = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
}

void UIMesh::AddQuad(Rect area, Rect uv, Color32 color) {
    const UIVertex corners[] = {{{area.x, area.y, 0}, color, uv.min()},
                                {{area.x, area.yMax(), 0}, color, {uv.x, uv.yMax()}},
                                {{area.xMax(), area.yMax(), 0}, color, uv.max()},
                                {{area.xMax(), area.y, 0}, color, {uv.xMax(), uv.y}}};
    AddQuad(corners);
}

} // namespace Vesk
