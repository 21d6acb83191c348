/*
 * Draws one quad over the graphic's adjusted rectangle, in its colour, with the chosen part of a
 * texture.
 */
#pragma once

#include "platform/canvas/Graphic.h"

namespace Vesk {

/// Shows any texture, or a part of it.
class SCRIPT_CLASS("Stage.UI") RawImage : public Graphic {
public:
    // A reference to a destroyed texture comes out as null, not as one that still holds the old
    // pointer.
    PROPERTY Ref<Texture> texture() const { return _texture ? _texture : nullptr; }
    PROPERTY void setTexture(const Ref<Texture>& texture) { _texture = texture; }
    PROPERTY Rect uvRect() const { return _uvRect; }
    PROPERTY void setUvRect(Rect rect) { Change(_uvRect, rect); }

    NO_SCRIPT Ref<Texture> mainTexture() const override { return texture(); }

protected:
    void OnPopulateMesh(UIMesh& mesh) override { mesh.AddQuad(GetPixelAdjustedRect(), _uvRect, color()); }

private:
    STORED Ref<Texture> _texture;
    STORED Rect _uvRect{0, 0, 1, 1};
};

} // namespace Vesk
