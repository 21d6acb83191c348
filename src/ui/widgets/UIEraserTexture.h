#pragma once

#include "platform/canvas/Image.h"
#include "platform/graphics/Texture2D.h"

namespace Vesk {

/// A scratch-off cover: a small mask, "_RendTex" of the image's material, whose red channel is cleared where the
/// player rubs. A map of up to `MapSizeThreashold` cells a side uses a 64 texel mask, a larger one 128.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIEraserTexture final : public Component {
public:
    static constexpr int _minSize = 64;
    static constexpr int _maxSize = 128;

    /// Covers (alpha 1) or clears (0) the whole mask for a map of that many rows and columns.
    void Reset(int rows, int columns, float alpha);
    /// Clears a brush centred at shares `xRate`, `yRate` of the mask. The brush is `width` by `height` texels on a
    /// square mask, stretched along the longer side of the `rectWidth` by `rectHeight` picture, with its corners cut.
    void Erase(float xRate, float yRate, float rectWidth, float rectHeight, int width, int height);
    std::vector<Color> GetTexturePixels() const { return _colorList; }
    /// Throws ArgumentError, changing nothing, unless there is one colour for each texel of the mask for that map.
    void SetTexturePixels(const std::vector<Color>& colors, int mapWidth, int mapHeight);
    void DestroyTexture();

    PROPERTY bool UseSmallSize() const { return _useSmallSize; }
    PROPERTY Ref<Texture2D> texture() const { return _texRender; }

    /// The slope of the lines that cut the brush's corners.
    float Rate = 0.7f;
    int MapSizeThreashold = 50;

    NO_SCRIPT void Awake() override;

private:
    /// Takes the image and makes the small mask, once: at wake, or at the first call if that comes first.
    void MakeMask();
    int SideFor(int rows, int columns) const;
    void ApplySize(int rows, int columns);
    void Upload();

    Ref<Image> _image;
    Ref<Texture2D> _texRender;
    std::vector<Color> _colorList;
    bool _useSmallSize = true;
    bool _isMaskMade = false;
    Vector2 _pointOne, _pointTwo, _pointThird, _pointForth;
};

} // namespace Vesk
