#include "ui/widgets/UIEraserTexture.h"

#include "platform/graphics/Material.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"

#include <utility>

namespace Vesk {
namespace {

/// Guards the conversion of a stretched brush size, which a flat picture can make endless.
int Floor(float value) {
    if (!(value > -1e9f && value < 1e9f))
        return value > 0 ? 1'000'000'000 : 0;
    return static_cast<int>(std::floor(value));
}

} // namespace

void UIEraserTexture::Awake() {
    MakeMask();
    // An image that a call before the wake did not find, while a script put the card together, may have come since;
    // it is given the mask that the call made, or the card shows none until the script sets it once more.
    if (_image)
        return;
    _image = owner().GetComponent<Image>();
    if (_image)
        Upload();
}

void UIEraserTexture::MakeMask() {
    // Scripts fill a screen before they show it, and a card under a hidden parent has not woken yet: made only at
    // wake, the mask was missing, and a reset or a saved card's pixels were refused as if it had been destroyed.
    if (std::exchange(_isMaskMade, true))
        return;
    _image = owner().GetComponent<Image>();
    // Of the formats that a mask may take, this device has the 24-bit one.
    _texRender = New<Texture2D>(_minSize, _minSize, TextureFormat::RGB24, false);
    _texRender->filterMode = FilterMode::Point;
    _colorList = _texRender->GetPixels();
}

int UIEraserTexture::SideFor(int rows, int columns) const {
    return rows <= MapSizeThreashold && columns <= MapSizeThreashold ? _minSize : _maxSize;
}

void UIEraserTexture::ApplySize(int rows, int columns) {
    if (!_texRender)
        throw MissingObjectError("UIEraserTexture has no mask: it was destroyed");
    const int side = SideFor(rows, columns);
    if (side == _texRender->width())
        return;
    _texRender->Resize(side, side);
    _colorList = _texRender->GetPixels();
    _useSmallSize = side == _minSize;
}

void UIEraserTexture::Upload() {
    _texRender->Apply();
    if (_image && _image->material())
        _image->material()->SetTexture("_RendTex", _texRender);
}

void UIEraserTexture::Reset(int rows, int columns, float alpha) {
    MakeMask();
    ApplySize(rows, columns);
    for (Color& color : _colorList)
        color.r = alpha;
    _texRender->SetPixels(_colorList);
    Upload();
}

void UIEraserTexture::SetTexturePixels(const std::vector<Color>& colors, int mapWidth, int mapHeight) {
    MakeMask();
    const int side = SideFor(mapWidth, mapHeight);
    if (colors.size() != static_cast<size_t>(side) * side)
        throw ArgumentError(Format("UIEraserTexture needs {0} colours for a {1} by {2} map, not {3}", side * side,
                                   mapWidth, mapHeight, colors.size()));
    ApplySize(mapWidth, mapHeight);
    _colorList = colors;
    _texRender->SetPixels(_colorList);
    Upload();
}

void UIEraserTexture::Erase(float xRate, float yRate, float rectWidth, float rectHeight, int width, int height) {
    MakeMask();
    if (!_texRender)
        return;
    const int w = _texRender->width(), h = _texRender->height();
    const int cx = Floor(static_cast<float>(w) * xRate), cy = Floor(static_cast<float>(h) * yRate);
    // The brush's half sizes are whole pixels before the view's aspect stretches one of them.
    const int halfWidth = width / 2, halfHeight = height / 2;
    int hx, hy;
    if (rectWidth < rectHeight) {
        hx = Floor(static_cast<float>(halfWidth) * rectHeight / rectWidth);
        hy = halfHeight;
    } else {
        hx = halfWidth;
        hy = Floor(static_cast<float>(halfHeight) * rectWidth / rectHeight);
    }
    const int x0 = std::max(cx - hx, 0), x1 = std::min(cx + hx, w);
    const int y0 = std::max(cy - hy, 0), y1 = std::min(cy + hy, h);
    const int g = std::abs(y1 - y0) / 4;
    _pointOne = Vector2(x0, y1 - g);
    _pointTwo = Vector2(x1, y1 - g);
    _pointThird = Vector2(x0, y0 + g);
    _pointForth = Vector2(x1, y0 + g);

    bool isChanged = false;
    for (int i = x0; i < x1; ++i)
        for (int j = y0; j < y1; ++j) {
            const size_t index = static_cast<size_t>(i) + static_cast<size_t>(j) * h;
            if (index >= _colorList.size() || _colorList[index].r == 0)
                continue;
            const Vector2 p(i, j);
            const Vector2 d1 = p - _pointOne, d2 = p - _pointTwo, d3 = p - _pointThird, d4 = p - _pointForth;
            if (d2.y <= -Rate * d2.x && d1.y <= Rate * d1.x && d3.y >= -Rate * d3.x && d4.y >= Rate * d4.x) {
                _colorList[index].r = 0;
                _texRender->SetPixel(i, j, _colorList[index]);
                isChanged = true;
            }
        }
    if (isChanged)
        Upload();
}

void UIEraserTexture::DestroyTexture() {
    if (const Ref<Texture2D> texture = std::exchange(_texRender, nullptr))
        DestroyImmediate(texture);
}

} // namespace Vesk
