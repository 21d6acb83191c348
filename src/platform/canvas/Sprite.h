#pragma once

#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"
#include "platform/scene/Asset.h"

namespace Vesk {

class Texture2D;

/// A rectangle of a texture. One that names an atlas by its tag, in place of a texture, shows the sprite of the same
/// name in that atlas as soon as that is loaded.
class SCRIPT_CLASS("Stage") Sprite final : public Asset {
public:
    /// Throws when the rectangle does not lie in the texture.
    static Ref<Sprite> Create(const Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100,
                              Vector4 border = {});

    /// Asks for the sprite's atlas if that is missing, and is none until it has come.
    PROPERTY Ref<Texture2D> texture() const;
    /// In the texture's pixels, from its lower left corner. Content that gives none means the whole texture.
    PROPERTY Rect rect() const;
    /// As a share of the rectangle.
    PROPERTY Vector2 pivot() const { return _pivot; }
    PROPERTY float pixelsPerUnit() const { return _pixelsPerUnit; }

    // These three run left, bottom, right, top.

    /// The edges that a sliced image does not stretch, in pixels.
    PROPERTY Vector4 border() const { return Source()._border; }
    /// The transparent margins that were trimmed off around the rectangle, in pixels.
    PROPERTY Vector4 padding() const { return Source()._padding; }
    PROPERTY Vector4 outerUV() const;

    /// The size before trimming, in pixels.
    PROPERTY Vector2 size() const;

private:
    friend class SpriteAtlas;

    const Sprite& Source() const;

    STORED Ref<Texture2D> _texture;
    STORED std::string _atlasTag;
    STORED Rect _rect;
    STORED Vector2 _pivot{0.5f, 0.5f};
    STORED Vector4 _border;
    STORED Vector4 _padding;
    STORED float _pixelsPerUnit = 100;

    mutable Ref<Sprite> _packed;
};

} // namespace Vesk
