/*
 * Holds a texture's pixels on the CPU as one flat byte array, row by row from the bottom. Load and
 * Store translate between a pixel's bytes and a Color, and the pixel and block methods check or
 * wrap coordinates before they call them. Decoded pictures come in through Adopt, which always
 * leaves the format at RGBA32. Writing pixels does not mark the device's copy as stale, so callers
 * finish with Apply; a new size frees that copy instead.
 */
#include "platform/graphics/Texture2D.h"

#include "platform/assets/AssetFormat.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

size_t PixelSize(TextureFormat format) {
    switch (format) {
    case TextureFormat::Alpha8:
    case TextureFormat::R8:
        return 1;
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
        // RGB24 takes four bytes as well; Load ignores the fourth and reports full alpha.
        return sizeof(Color32);
    case TextureFormat::RGBAHalf:
    case TextureFormat::RGBAFloat:
        // Both float formats are stored as a full Color, whatever the name of the half format
        // says.
        return sizeof(Color);
    }
    throw ArgumentError(Format("There is no texture format {0}", int(format)));
}

// Maps any position to 0 up to size - 1. With a size of 4, position -1 gives 0 for Clamp, 3 for
// Repeat and 0 for Mirror.
int Wrap(int64_t position, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp)
        return int(std::clamp<int64_t>(position, 0, size - 1));
    const int period = mode == TextureWrapMode::Mirror ? 2 * size : size;
    // The remainder of a negative number is negative or zero in C++, so the period is added and
    // the remainder taken again.
    const int phase = int((position % period + period) % period);
    // Only Mirror gets past size, where the picture runs backwards: with a size of 4, position 5
    // gives 8 - 1 - 5 = 2.
    return phase < size ? phase : period - 1 - phase;
}

// A longer list passes, and what it has too many is ignored.
void CheckCount(size_t given, size_t needed) {
    if (given < needed)
        throw ArgumentError(Format("{0} colours cannot fill {1} pixels", given, needed));
}

// With the colour as template arguments, each plain texture has its own maker that needs no colour
// passed to it.
template <uint8_t Gray, uint8_t Alpha>
Ref<EngineObject> MakePlain() {
    return New<Texture2D>(RgbaImage{1, 1, {Gray, Gray, Gray, Alpha}});
}

Ref<EngineObject> LoadTexture(const BundleEntry& entry, ContentReader&) {
    return New<Texture2D>(DecodeImage(entry.data));
}

const BuiltinResource white("White", MakePlain<255, 255>);
const BuiltinResource black("Black", MakePlain<0, 255>);
const BuiltinResource clear("Clear", MakePlain<0, 0>);
// One loader serves all three extensions, because DecodeImage is given only the bytes.
const AssetFormat pngFormat(".png", LoadTexture);
const AssetFormat jpgFormat(".jpg", LoadTexture);
const AssetFormat jpegFormat(".jpeg", LoadTexture);

} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : Texture(width, height), _format(format), _mipChain(mipChain), _linear(linear) {
    // The byte count depends on the format, so the pixels are allocated here, after the base class
    // has checked the size.
    Resize(width, height);
}

Texture2D::Texture2D(RgbaImage image) : Texture(image.width, image.height) {
    Adopt(std::move(image));
}

Ref<Texture2D> Texture2D::whiteTexture() {
    return As<Texture2D>(white.Get());
}

Ref<Texture2D> Texture2D::blackTexture() {
    return As<Texture2D>(black.Get());
}

Ref<Texture2D> Texture2D::clearTexture() {
    return As<Texture2D>(clear.Get());
}

Color Texture2D::GetPixel(int x, int y) const {
    EnsureAlive();
    // Sides are at most 8192, so the largest index, 67,108,863, fits an int.
    return Load(Wrap(y, height(), wrapMode) * width() + Wrap(x, width(), wrapMode));
}

void Texture2D::SetPixel(int x, int y, Color color) {
    EnsureAlive();
    if (x >= 0 && y >= 0 && x < width() && y < height())
        Store(y * width() + x, color);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    EnsureAlive();
    // Texel centres lie at halves, hence the shift. In a width of 4, u = 0.5 gives x = 1.5, an
    // equal mix of columns 1 and 2.
    const float x = u * float(width()) - 0.5f;
    const float y = v * float(height()) - 0.5f;
    const int64_t left = Mathf::FloorToInt(x);
    const int64_t bottom = Mathf::FloorToInt(y);
    const auto row = [&](int64_t at) {
        const int start = Wrap(at, height(), wrapMode) * width();
        return Color::Lerp(Load(start + Wrap(left, width(), wrapMode)), Load(start + Wrap(left + 1, width(), wrapMode)),
                           x - float(left));
    };
    return Color::Lerp(row(bottom), row(bottom + 1), y - float(bottom));
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    CheckBlock(x, y, blockWidth, blockHeight);
    std::vector<Color> colors;
    colors.reserve(size_t(blockWidth) * blockHeight);
    for (int row = y; row < y + blockHeight; ++row)
        for (int column = x; column < x + blockWidth; ++column)
            colors.push_back(Load(row * width() + column));
    return colors;
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors) {
    CheckBlock(x, y, blockWidth, blockHeight);
    CheckCount(colors.size(), size_t(blockWidth) * blockHeight);
    for (int row = 0; row < blockHeight; ++row)
        for (int column = 0; column < blockWidth; ++column)
            Store((y + row) * width() + x + column, colors[row * blockWidth + column]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    EnsureAlive();
    std::vector<Color32> colors(size_t(width()) * height());
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = Load(i);
    return colors;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    EnsureAlive();
    const size_t count = size_t(width()) * height();
    CheckCount(colors.size(), count);
    for (size_t i = 0; i < count; ++i)
        Store(i, colors[i].ToColor());
}

void Texture2D::ReadPixels(Rect source, int x, int y) {
    EnsureAlive();
    // The picture is captured once, before the loop, and each pixel is then read from that copy.
    const Ref<Texture2D> picture = Graphics::Capture(RenderTexture::active);
    const int64_t left = Mathf::FloorToInt(source.x);
    const int64_t bottom = Mathf::FloorToInt(source.y);
    const Rect block(float(left), float(bottom), std::floor(source.width), std::floor(source.height));
    const Rect available(0, 0, float(picture->width()), float(picture->height()));
    for (int row = 0; row < height(); ++row) {
        for (int column = 0; column < width(); ++column) {
            // Works backwards from each pixel here to its source. With a source corner of 10, 20
            // and a target of 2, 3, pixel 5, 7 reads from 13, 24.
            const Vector2 from(float(left + column - x), float(bottom + row - y));
            if (block.Contains(from) && available.Contains(from))
                SetPixel(column, row, picture->GetPixel(int(from.x), int(from.y)));
        }
    }
}

void Texture2D::Resize(int width, int height) {
    EnsureAlive();
    // This throws for a bad size before the pixels are touched.
    SetSize(width, height);
    _pixels.assign(size_t(width) * height * PixelSize(_format), 0);
}

bool Texture2D::LoadImage(ByteView file) {
    EnsureAlive();
    try {
        // Decoding finishes before Adopt changes anything, so a DataError from it leaves the old
        // picture whole. Other errors pass through to the caller.
        Adopt(DecodeImage(file));
        return true;
    } catch (const DataError&) {
        return false;
    }
}

void Texture2D::OnDestroy() {
    Texture::OnDestroy();
    // The storage goes with the object, so methods must call EnsureAlive before they index it.
    // Load and Store leave that to their callers.
    _pixels = Bytes();
}

void Texture2D::Adopt(RgbaImage image) {
    // Both checks, this and the one in SetSize, come before the format and pixels change, so a
    // refused image leaves them as they were.
    CheckCount(image.pixels.size() / sizeof(Color32), size_t(image.width) * image.height);
    SetSize(image.width, image.height);
    _format = TextureFormat::RGBA32;
    _pixels = std::move(image.pixels);
}

RgbaImage Texture2D::ToImage() const {
    // These bytes are already what an image holds.
    if (_format == TextureFormat::RGBA32) {
        EnsureAlive();
        return {width(), height(), _pixels};
    }
    const std::vector<Color32> colors = GetPixels32();
    const auto* bytes = reinterpret_cast<const uint8_t*>(colors.data());
    return {width(), height(), Bytes(bytes, bytes + colors.size() * sizeof(Color32))};
}

void Texture2D::CheckBlock(int x, int y, int blockWidth, int blockHeight) const {
    EnsureAlive();
    // Subtracting from the side avoids the overflow that x + blockWidth could have. In a width of
    // 8, a block at x = 6 may be 2 wide.
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > width() - x || blockHeight > height() - y)
        throw ArgumentError(
            Format("The block of {0} by {1} at {2}, {3} leaves the texture", blockWidth, blockHeight, x, y));
}

Color Texture2D::Load(size_t index) const {
    const uint8_t* pixel = &_pixels[index * PixelSize(_format)];
    switch (_format) {
    case TextureFormat::Alpha8:
        return Color32(255, 255, 255, *pixel).ToColor();
    case TextureFormat::R8:
        return Color32(*pixel, 0, 0, 255).ToColor();
    case TextureFormat::RGBAHalf:
    case TextureFormat::RGBAFloat: {
        Color color;
        // Copying the bytes avoids reading a Color through a pointer of another type.
        std::memcpy(&color, pixel, sizeof color);
        return color;
    }
    default:
        return Color32(pixel[0], pixel[1], pixel[2], _format == TextureFormat::RGB24 ? 255 : pixel[3]).ToColor();
    }
}

void Texture2D::Store(size_t index, Color color) {
    const size_t size = PixelSize(_format);
    uint8_t* pixel = &_pixels[index * size];
    const Color32 bytes = color;
    // The pixel size picks the layout: a whole Color, four bytes, or the single channel that the
    // format keeps.
    if (size == sizeof color)
        std::memcpy(pixel, &color, size);
    else if (size == sizeof bytes)
        std::memcpy(pixel, &bytes, size);
    else
        *pixel = _format == TextureFormat::Alpha8 ? bytes.a : bytes.r;
}

} // namespace Vesk
