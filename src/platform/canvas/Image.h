#pragma once

#include "platform/canvas/Graphic.h"
#include "platform/canvas/Sprite.h"

namespace Vesk {

/// Shows a sprite, or without one a rectangle of its colour.
class SCRIPT_CLASS("Stage.UI") Image : public Graphic {
public:
    enum class SCRIPT_CLASS() Kind {
        Simple,
        Sliced, ///< The sprite's borders keep their size.
        Filled, ///< Only `fillAmount` of it shows.
    };
    /// Where a fill starts. A radial one starts at the top.
    enum class SCRIPT_CLASS() Fill { Left, Right, Bottom, Top, Clockwise, Anticlockwise };

    PROPERTY Ref<Sprite> sprite() const { return _sprite ? _sprite : nullptr; }
    PROPERTY void setSprite(const Ref<Sprite>& sprite) { Change(_sprite, sprite); }
    PROPERTY Kind kind() const { return _kind; }
    PROPERTY void setKind(Kind kind) { Change(_kind, kind); }
    PROPERTY Fill fill() const { return _fill; }
    PROPERTY void setFill(Fill fill) { Change(_fill, fill); }
    /// Kept within 0 to 1.
    PROPERTY float fillAmount() const { return _fillAmount > 0 ? std::min(_fillAmount, 1.0f) : 0; }
    PROPERTY void setFillAmount(float amount) { Change(_fillAmount, Mathf::Clamp01(amount)); }
    PROPERTY bool preserveAspect() const { return _preserveAspect; }
    PROPERTY void setPreserveAspect(bool preserve) { Change(_preserveAspect, preserve); }

    NO_SCRIPT Ref<Texture> mainTexture() const override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    float UnitsPerPixel() const;
    /// Where the sprite's trimmed rectangle lands.
    Rect DrawnArea() const;
    void AddSlices(UIMesh& mesh, Rect area, Rect uv) const;
    void AddFill(UIMesh& mesh, Rect area, Rect uv) const;

    STORED Ref<Sprite> _sprite;
    STORED Kind _kind = Kind::Simple;
    STORED Fill _fill = Fill::Left;
    STORED float _fillAmount = 1;
    STORED bool _preserveAspect = false;
};

} // namespace Vesk
