/*
 * Builds the meshes of two kinds of image. One insets the sprite's visible area and rounds it:
 * twelve fixed vertices carry three quads, and a fan of triangles fills each corner. The other
 * lets the base image make its quad, then writes the quad's extent within the rectangle to uv1 for
 * the mask material it takes on when enabled.
 */
#include "ui/widgets/UIPolygonImage.h"

#include "core/logging/ZLogger.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Material.h"

namespace Vesk {
namespace {

constexpr std::string_view MaskMaterialPath = "Arbor/Shaders/UIMask";

/// The drawn area: the rectangle less the sprite's trimmed margins, in proportion.
Rect DrawingDimensions(const Rect& rect, const Ref<Sprite>& sprite) {
    if (!sprite)
        return rect;
    const Vector4 padding = sprite->padding();
    const Vector2 size(std::round(sprite->size().x), std::round(sprite->size().y));
    if (size.x <= 0 || size.y <= 0)
        return rect;
    // A sprite 50 wide with 5 trimmed on the left, in a rectangle 100 wide, starts 10 in.
    const float x0 = rect.x + rect.width * padding.x / size.x, y0 = rect.y + rect.height * padding.y / size.y;
    const float x1 = rect.x + rect.width * (size.x - padding.z) / size.x;
    const float y1 = rect.y + rect.height * (size.y - padding.w) / size.y;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Widths count from the rectangle's edge, so an empty margin uses up part of them: 10 over a
// margin of 4 leaves 6, while 3 leaves 0.
float Inset(float width, float margin) {
    return width > margin ? width - margin : 0;
}

} // namespace

void UIPolygonImage::OnPopulateMesh(UIMesh& mesh) {
    const Rect rect = GetPixelAdjustedRect();
    const Ref<Sprite> shown = sprite();
    const Rect drawn = DrawingDimensions(rect, shown);
    const Vector4 uv = shown ? shown->outerUV() : Vector4();
    const float dw = drawn.width, dh = drawn.height, du = uv.z - uv.x, dv = uv.w - uv.y;
    if (dw <= 0 || dh <= 0)
        return;
    const float mx = (rect.width - dw) / 2, my = (rect.height - dh) / 2;
    const float left = Inset(MaskLeftWidth, mx), right = Inset(MaskRightWidth, mx);
    const float down = Inset(MaskDownWidth, my), up = Inset(MaskUpWidth, my);

    const float px0 = drawn.x + left, py0 = drawn.y + down, px1 = drawn.xMax() - right, py1 = drawn.yMax() - up;
    // Insets that meet leave nothing to draw. Past that, the inner rectangle turned inside out, and the shape came back
    // between the insets, mirrored.
    if (px1 <= px0 || py1 <= py0)
        return;
    // The texture is cropped along with the shape, not squeezed into it.
    const float qu0 = uv.x + du * left / dw, qv0 = uv.y + dv * down / dh;
    const float qu1 = uv.z - du * right / dw, qv1 = uv.w - dv * up / dh;
    // At most half the shorter side, or opposite corners would overlap: without margins, 30 on an
    // inner 40 by 20 becomes 10.
    const float r = std::max(0.0f, std::min({Inset(Radius, mx), (px1 - px0) / 2, (py1 - py0) / 2}));
    const float k = du * r / dw, l = dv * r / dh;

    const Color32 shade(color());
    const auto add = [&](float x, float y, float u, float v) {
        mesh.vertices.push_back({.position = {x, y, 0}, .color = shade, .uv0 = {u, v}});
    };
    // The indices below name these vertices by number from 0, so their order is fixed and the mesh
    // must come in empty. 3, 4, 7 and 8 are the corners' centres.
    add(px0, py1 - r, qu0, qv1 - l);
    add(px0, py0 + r, qu0, qv0 + l);
    add(px0 + r, py1, qu0 + k, qv1);
    add(px0 + r, py1 - r, qu0 + k, qv1 - l);
    add(px0 + r, py0 + r, qu0 + k, qv0 + l);
    add(px0 + r, py0, qu0 + k, qv0);
    add(px1 - r, py1, qu1 - k, qv1);
    add(px1 - r, py1 - r, qu1 - k, qv1 - l);
    add(px1 - r, py0 + r, qu1 - k, qv0 + l);
    add(px1 - r, py0, qu1 - k, qv0);
    add(px1, py1 - r, qu1, qv1 - l);
    add(px1, py0 + r, qu1, qv0 + l);
    // Left strip, full-height middle, right strip; the corner squares stay open for the fans.
    mesh.indices.insert(mesh.indices.end(), {1, 0, 3, 1, 3, 4, 5, 2, 6, 5, 6, 9, 8, 7, 10, 8, 10, 11});

    const int triangles = std::clamp(TriangleNum, MinTriangleNum, MaxTriangleNum);
    const float step = Mathf::PI / 2 / static_cast<float>(triangles);
    int fan = 0;
    // Upper right first, then counterclockwise: each fan starts a quarter turn after the last, so
    // this order must match the angles.
    for (const uint32_t centre : {7u, 3u, 4u, 8u}) {
        // A copy, since add may move the vertices as the list grows.
        const UIVertex middle = mesh.vertices[centre];
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        // One more rim point than triangles: 3 triangles take 4 points, 30 degrees apart.
        for (int j = 0; j <= triangles; ++j) {
            const float angle = static_cast<float>(fan) * Mathf::PI / 2 + static_cast<float>(j) * step;
            const float c = std::cos(angle), s = std::sin(angle);
            add(middle.position.x + r * c, middle.position.y + r * s, middle.uv0.x + k * c, middle.uv0.y + l * s);
        }
        // The rim runs counterclockwise and is taken backwards, to wind as the quads do.
        for (uint32_t j = 0; j < static_cast<uint32_t>(triangles); ++j)
            mesh.indices.insert(mesh.indices.end(), {centre, first + j + 1, first + j});
        ++fan;
    }
}

void UIMaskImage::OnEnable() {
    Image::OnEnable();
    if (const Ref<Material> mask = Resources::Load<Material>(std::string(MaskMaterialPath)))
        setMaterial(mask);
    else
        // Else the image is drawn whole, as if it had no mask, and nobody learns why.
        ZLogger::Error("[UIMaskImage] {0} has no mask: the material {1} is missing", owner().name(), MaskMaterialPath);
}

void UIMaskImage::OnPopulateMesh(UIMesh& mesh) {
    Image::OnPopulateMesh(mesh);
    // Sliced, tiled and filled images have other corners: their mesh is left as it is.
    const Rect rect = rectTransform()->rect();
    if (mesh.vertices.size() != 4 || rect.width <= 0 || rect.height <= 0)
        return;
    const Vector3 lower = mesh.vertices[0].position, upper = mesh.vertices[2].position;
    const float fx = (upper.x - lower.x) / rect.width, fy = (upper.y - lower.y) / rect.height;
    // The quad counts as centred: 80 wide in a rectangle of 100 spans 0.1 to 0.9.
    const float a = (1 - fx) / 2, b = (1 - fy) / 2;
    mesh.vertices[0].uv1 = {a, b};
    mesh.vertices[1].uv1 = {a, b + fy};
    mesh.vertices[2].uv1 = {a + fx, b + fy};
    mesh.vertices[3].uv1 = {a + fx, b};
}

void UIMaskImage::UpdateMaterial() {
    Image::UpdateMaterial();
    if (const Ref<Material> mask = material()) {
        // The fields are plain values: a change reaches the shader only when this runs again.
        mask->SetFloat("_MaskOffsetRight", maskOffectRight);
        mask->SetFloat("_MaskOffsetLeft", maskOffectLeft);
        mask->SetFloat("_MaskOffsetUp", maskOffectUp);
        mask->SetFloat("_MaskOffsetDown", maskOffectDown);
    }
}

} // namespace Vesk
