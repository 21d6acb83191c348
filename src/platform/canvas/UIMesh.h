#pragma once

#include "platform/math/Color.h"
#include "platform/math/Rect.h"

#include <span>
#include <vector>

namespace Vesk {

struct SCRIPT_CLASS("Stage.UI") UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
};

/// The triangles of one graphic, in its own space. It keeps its memory from one fill to the next.
struct UIMesh {
    std::vector<UIVertex> vertices;
    /// Three to a triangle.
    std::vector<uint32_t> indices;

    void Clear();
    /// The corners run around the quad.
    void AddQuad(std::span<const UIVertex, 4> corners);
    /// Lower left, upper left, upper right, lower right.
    void AddQuad(Rect area, Rect uv, Color32 color);
};

} // namespace Vesk
