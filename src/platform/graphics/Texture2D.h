#pragma once

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Texture.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace Vesk {

/// Shaders read Alpha8 as white with that alpha, and R8 as opaque red.
enum class SCRIPT_CLASS("Stage") TextureFormat { Alpha8, R8, RGB24, RGBA32, ARGB32, RGBAHalf, RGBAFloat };

/// A texture that the CPU fills. Changes reach the device after `Apply`. Content makes one from a PNG or JPEG file.
class SCRIPT_CLASS("Stage") Texture2D : public Texture {
public:
    /// Every channel starts at zero. A `linear` texture holds data, not sRGB colours.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false,
              bool linear = false);
    NO_SCRIPT explicit Texture2D(RgbaImage image);

    /// Shared textures of one colour.
    PROPERTY static Ref<Texture2D> whiteTexture();
    PROPERTY static Ref<Texture2D> blackTexture();
    PROPERTY static Ref<Texture2D> clearTexture();

    PROPERTY TextureFormat format() const { return _format; }
    PROPERTY bool mipChain() const { return _mipChain; }
    PROPERTY bool linear() const { return _linear; }

    /// Reading outside the texture follows the wrap mode; writing there does nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    Color GetPixelBilinear(float u, float v) const;

    /// Row by row from the bottom. A block must lie inside the texture, and a list must fill what it is written to.
    std::vector<Color> GetPixels() const { return GetPixels(0, 0, width(), height()); }
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width(), height(), colors); }
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& colors);

    /// The storage itself: one byte a pixel for Alpha8 and R8, four floats for the float formats, else RGBA bytes.
    NO_SCRIPT std::span<uint8_t> rawPixels() { return _pixels; }
    NO_SCRIPT ByteView rawPixels() const { return _pixels; }

    /// Copies a block of `RenderTexture::active`, or of the screen, to a place in this texture. What lies outside
    /// either is left out.
    void ReadPixels(Rect source, int x, int y);

    void Apply() { gpu().isStale = true; }

    /// Gives the texture a new size, and zeroes it.
    void Resize(int width, int height);

    /// Takes the size and pixels of a PNG or JPEG file. False, with nothing changed, when it is neither.
    bool LoadImage(ByteView file);
    Bytes EncodeToPNG() const { return EncodePng(ToImage()); }
    Bytes EncodeToJPG(int quality = 75) const { return EncodeJpeg(ToImage(), quality); }

private:
    void OnDestroy() override;

    void Adopt(RgbaImage image);
    RgbaImage ToImage() const;
    void CheckBlock(int x, int y, int blockWidth, int blockHeight) const;
    Color Load(size_t index) const;
    void Store(size_t index, Color color);

    TextureFormat _format = TextureFormat::RGBA32;
    STORED bool _mipChain = false;
    STORED bool _linear = false;
    Bytes _pixels;
};

} // namespace Vesk
