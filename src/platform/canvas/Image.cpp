/*
 * Builds the mesh of a sprite, or of a plain rectangle, as nine slices, a partial fill or a single
 * quad. `OnPopulateMesh` picks the way and passes on the area and the sprite's texture rectangle.
 * Cuts are worked out as shares from 0 to 1, which the helpers turn into parts of either
 * rectangle. Slices span the whole adjusted rectangle, while the other two use `DrawnArea`, which
 * allows for aspect and trimmed edges.
 */
#include "platform/canvas/Image.h"

#include "platform/graphics/Texture2D.h"

namespace Vesk {
namespace {

/// A sprite of this density covers one canvas unit with each pixel.
constexpr float ReferencePixelsPerUnit = 100;

Vector2 PointAt(Rect rect, Vector2 share) {
    return rect.min() + Vector2::Scale(rect.size(), share);
}

Rect PartOf(Rect rect, Rect share) {
    return {PointAt(rect, share.min()), Vector2::Scale(rect.size(), share.size())};
}

/// The four cuts along one axis, as shares of `length`. Borders that do not fit shrink together.
std::array<float, 4> Cuts(float first, float last, float length) {
    // Borders of 10 and 10 cut a length of 100 at 0.1 and 0.9. On a length of 10 the whole becomes
    // 20 and both cuts fall on 0.5. The tiny floor prevents a division by zero.
    const float whole = std::max({length, first + last, 1e-6f});
    return {0, first / whole, 1 - last / whole, 1};
}

/// A fan from the middle whose rim runs along the rectangle's edge, with a point at every eighth of a turn.
void AddSweep(UIMesh& mesh, Rect area, Rect uv, Color32 color, float amount, float direction) {
    const auto add = [&](Vector2 share) {
        mesh.vertices.push_back({PointAt(area, share).WithZ(), color, PointAt(uv, share)});
    };
    add({0.5f, 0.5f});
    // An amount of 0.3 takes steps 0 to 3, the last one held at 0.3 of a turn instead of 0.375.
    for (uint32_t step = 0; step <= std::ceil(amount * 8); ++step) {
        const float angle = std::min(step / 8.0f, amount) * 2 * Mathf::PI;
        const Vector2 ray(std::sin(angle) * direction, std::cos(angle));
        // Dividing by the longer component pushes the ray out to the edge, so an eighth of a turn
        // lands on a corner.
        add(Vector2(0.5f, 0.5f) + ray * (0.5f / std::max(std::abs(ray.x), std::abs(ray.y))));
        // The middle is vertex 0 and step n adds vertex n + 1, which needs a mesh that was empty
        // before.
        if (step > 0)
            mesh.indices.insert(mesh.indices.end(), {0, step, step + 1});
    }
}

} // namespace

Ref<Texture> Image::mainTexture() const {
    return _sprite ? _sprite->texture() : nullptr;
}

void Image::OnPopulateMesh(UIMesh& mesh) {
    const Vector4 outer = _sprite ? _sprite->outerUV() : Vector4(0, 0, 1, 1);
    const Rect uv(outer.x, outer.y, outer.z - outer.x, outer.w - outer.y);
    if (_kind == Kind::Sliced && _sprite && _sprite->border() != Vector4::zero())
        AddSlices(mesh, GetPixelAdjustedRect(), uv);
    else if (_kind == Kind::Filled && fillAmount() < 1)
        AddFill(mesh, DrawnArea(), uv);
    else
        mesh.AddQuad(DrawnArea(), uv, color());
}

float Image::UnitsPerPixel() const {
    return _sprite->pixelsPerUnit() > 0 ? ReferencePixelsPerUnit / _sprite->pixelsPerUnit() : 1;
}

Rect Image::DrawnArea() const {
    Rect area = GetPixelAdjustedRect();
    // Without a sprite the size stays zero, so the check below also guards the later uses of
    // `_sprite`.
    const Vector2 size = _sprite ? _sprite->size() : Vector2();
    if (size.x <= 0 || size.y <= 0)
        return area;
    if (_preserveAspect) {
        // A 50 by 50 sprite in a 200 by 100 area becomes 100 by 100, and a pivot of 0.5 leaves 50
        // free on each side.
        const Vector2 fitted = size * std::min(area.width / size.x, area.height / size.y);
        area = {area.min() + Vector2::Scale(area.size() - fitted, rectTransform()->pivot()), fitted};
    }
    const Vector4 padding = _sprite->padding();
    const Rect trimmed = _sprite->rect();
    return PartOf(area, {padding.x / size.x, padding.y / size.y, trimmed.width / size.x, trimmed.height / size.y});
}

void Image::AddSlices(UIMesh& mesh, Rect area, Rect uv) const {
    const Vector4 pixels = _sprite->border();
    const Vector4 units = pixels * UnitsPerPixel();
    const auto x = Cuts(units.x, units.z, area.width), y = Cuts(units.y, units.w, area.height);
    // The texture is cut by the border in pixels, the area by the same border in canvas units.
    const auto u = Cuts(pixels.x, pixels.z, _sprite->rect().width),
               v = Cuts(pixels.y, pixels.w, _sprite->rect().height);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const auto cell = [&](const auto& across, const auto& up) {
                return Rect(across[column], up[row], across[column + 1] - across[column], up[row + 1] - up[row]);
            };
            if (const Rect share = cell(x, y); share.width > 0 && share.height > 0)
                mesh.AddQuad(PartOf(area, share), PartOf(uv, cell(u, v)), color());
        }
}

void Image::AddFill(UIMesh& mesh, Rect area, Rect uv) const {
    const float amount = fillAmount();
    if (amount == 0)
        return;
    if (_fill == Fill::Clockwise || _fill == Fill::Anticlockwise)
        return AddSweep(mesh, area, uv, color(), amount, _fill == Fill::Clockwise ? 1 : -1);

    // Right and top fills begin at the far side: an amount of 0.25 shows the part from 0.75 to 1,
    // with the same part of the texture.
    const float start = _fill == Fill::Right || _fill == Fill::Top ? 1 - amount : 0;
    const Rect share =
        _fill == Fill::Left || _fill == Fill::Right ? Rect(start, 0, amount, 1) : Rect(0, start, 1, amount);
    mesh.AddQuad(PartOf(area, share), PartOf(uv, share), color());
}

} // namespace Vesk
