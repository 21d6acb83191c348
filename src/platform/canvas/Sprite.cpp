/*
 * Describes a part of a texture, either its own or that of a sprite found in an atlas. Only
 * texture() looks the atlas up; the rectangle, border and padding come from the packed sprite once
 * that has succeeded, and from this sprite's own fields before.
 */
#include "platform/canvas/Sprite.h"

#include "platform/canvas/SpriteAtlas.h"
#include "platform/graphics/Texture2D.h"

namespace Vesk {

Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                           Vector4 border) {
    if (!texture)
        throw ArgumentError("A sprite needs a texture");
    // Written as a negated whole so that a NaN, which fails every comparison, is refused too.
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 && rect.xMax() <= texture->width() &&
          rect.yMax() <= texture->height()))
        throw ArgumentError("A sprite's rectangle must lie in its texture");

    Ref<Sprite> sprite = New<Sprite>();
    sprite->_texture = texture;
    sprite->_rect = rect;
    sprite->_pivot = pivot;
    sprite->_pixelsPerUnit = pixelsPerUnit;
    sprite->_border = border;
    return sprite;
}

Ref<Texture2D> Sprite::texture() const {
    if (!Source()._texture && !_atlasTag.empty()) {
        const Ref<SpriteAtlas> atlas = SpriteAtlas::FindOrRequest(_atlasTag);
        // Stays null while the atlas or the name is missing, so the next call tries again.
        _packed = atlas ? atlas->FindPacked(name()) : nullptr;
    }
    return Source()._texture;
}

Rect Sprite::rect() const {
    const Sprite& source = Source();
    if (source._rect == Rect() && source._texture)
        return Rect(0, 0, source._texture->width(), source._texture->height());
    return source._rect;
}

Vector4 Sprite::outerUV() const {
    // Must come before rect(), because it may switch the source to the packed sprite.
    const Ref<Texture2D> sheet = texture();
    if (!sheet)
        return {0, 0, 1, 1};
    const Rect area = rect();
    const float width = sheet->width(), height = sheet->height();
    return {area.x / width, area.y / height, area.xMax() / width, area.yMax() / height};
}

Vector2 Sprite::size() const {
    const Vector4 margins = padding();
    // A 60 by 40 rectangle with padding 2, 3, 4, 5 was 66 by 48.
    return rect().size() + Vector2(margins.x + margins.z, margins.y + margins.w);
}

const Sprite& Sprite::Source() const {
    return _packed ? *_packed : *this;
}

} // namespace Vesk
