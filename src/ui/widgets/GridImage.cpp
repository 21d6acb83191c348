/*
 * Turns a flat list of integers into a mesh of textured quads. `UpdateMesh` checks and stores the
 * cells, the grid's size and the size of a tile in texture coordinates, then marks the vertices
 * dirty; `OnPopulateMesh` builds the quads from those fields.
 */
#include "ui/widgets/GridImage.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/Texture2D.h"

namespace Vesk {

void GridImage::UpdateMesh(const std::vector<int>& list, int across, int up, int tileRows, int tileColumns,
                           float inset) {
    // The checks for 0 guard the divisions below, and the length check keeps `list[i + 4]` in
    // range.
    if (list.empty() || across <= 0 || up <= 0 || tileRows <= 0 || tileColumns <= 0 || list.size() % span != 0) {
        ZLogger::Error("请检查数据是否为空，行列是否大于0");
        return;
    }
    _maxGridX = across;
    _maxGridY = up;
    _rawOffset = 1.0f / static_cast<float>(tileRows);
    _colOffset = 1.0f / static_cast<float>(tileColumns);
    _textureOffset = inset;
    _gridList.clear();
    for (size_t i = 0; i < list.size(); i += span)
        _gridList.push_back({list[i], list[i + 1], list[i + 2], list[i + 3], list[i + 4]});
    // The product is taken in 64 bits so that large counts cannot overflow. A grid of 3 by 2 needs
    // 6 cells, which is 30 integers.
    if (static_cast<int64_t>(_gridList.size()) == int64_t(across) * up)
        SetVerticesDirty();
    else
        ZLogger::Error("数据不等于行列乘积");
}

Ref<Texture> GridImage::mainTexture() const {
    return Texture2D::whiteTexture();
}

void GridImage::OnPopulateMesh(UIMesh& mesh) {
    const Rect area = GetPixelAdjustedRect();
    const float cellWidth = area.width / static_cast<float>(_maxGridX);
    const float cellHeight = area.height / static_cast<float>(_maxGridY);
    const float o = _textureOffset;
    for (const GridInfo& cell : _gridList) {
        if (cell.x < 0 || cell.x >= _maxGridX || cell.y < 0 || cell.y >= _maxGridY)
            continue;
        const Vector2 origin(area.x + cellWidth * static_cast<float>(cell.x),
                             area.y + cellHeight * static_cast<float>(cell.y));
        // Tiles count from 1. With 4 tile rows, 2 tile columns and an inset of 0.01, row 3 and
        // column 2 span u from 0.51 to 0.99 and v from 0.51 to 0.74.
        const auto r = static_cast<float>(cell._r), c = static_cast<float>(cell._c);
        // The tile's column runs along u and its row along v, so the texture's tiles come out transposed: the
        // tile sheets are laid out for that.
        const std::array<Vector2, 4> uvs{Vector2(_colOffset * (c - 1) + o, _rawOffset * (r - 1) + o),
                                         Vector2(_colOffset * c - o, _rawOffset * (r - 1) + o),
                                         Vector2(_colOffset * c - o, _rawOffset * r - o),
                                         Vector2(_colOffset * (c - 1) + o, _rawOffset * r - o)};
        // Lower left, upper left, upper right, lower right, matched by index with `uvs`.
        const std::array<Vector2, 4> corners{origin, origin + Vector2(0, cellHeight),
                                             origin + Vector2(cellWidth, cellHeight), origin + Vector2(cellWidth, 0)};
        // Clamped, so 1 and above is opaque; a cell at 0 still adds its quad, fully transparent.
        const Color32 shade(Color(1, 1, 1, Mathf::Clamp01(static_cast<float>(cell._a))));
        std::array<UIVertex, 4> quad;
        for (int i = 0; i < 4; ++i)
            quad[i] = {.position = corners[i].WithZ(), .color = shade, .uv0 = uvs[i]};
        mesh.AddQuad(quad);
    }
}

} // namespace Vesk
