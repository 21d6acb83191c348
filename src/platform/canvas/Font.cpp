/*
 * Opens a typeface through FreeType and draws its characters on demand into one square alpha atlas
 * held in memory. `GetGlyph` looks in the atlas's table first; on a miss `Rasterize` renders the
 * character and `Reserve` finds it a place, growing or restarting the atlas if it must. The pixels
 * reach the texture only when `texture` is next called, so several new glyphs can share one
 * upload. A changed atlas version makes `GetGlyph` raise `atlasRebuilt`.
 */
#include "platform/canvas/Font.h"

#include "platform/assets/AssetFormat.h"
#include "platform/assets/Resources.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Texture2D.h"
#include "platform/io/File.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <filesystem>
#include <unordered_map>

namespace Vesk {
namespace {

constexpr int FirstAtlasSide = 256;
constexpr int MaxAtlasSide = 4096;
/// Keeps filtering from reaching a glyph's neighbours.
constexpr int Gap = 1;

FT_Library Library() {
    static const FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made))
            throw Error("The font library cannot start");
        return made;
    }();
    return library;
}

Ref<EngineObject> Load(const BundleEntry& entry, ContentReader&) {
    return New<Font>(entry.data);
}

Ref<EngineObject> LoadDeviceFont() {
    const std::string path = Settings::GetString("deviceFont", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    return std::filesystem::is_regular_file(path) ? New<Font>(ReadFile(path)) : nullptr;
}

const AssetFormat formats[] = {{".ttf", Load}, {".otf", Load}, {".ttc", Load}};
const BuiltinResource deviceFont("DeviceFont", LoadDeviceFont);

} // namespace

struct Font::Face {
    // The handle is closed in the body, before the members go, because FreeType reads from `file`
    // for as long as the face is open.
    ~Face() { FT_Done_Face(handle); }

    Bytes file;
    FT_Face handle = nullptr;
};

/// Glyphs stand side by side on shelves, each as high as its tallest.
struct Font::Atlas {
    // Also moves the pen: when the glyph is too wide for what is left of the shelf, a new shelf is
    // begun even if the answer is then no.
    bool HasRoom(int width, int height) {
        if (penX + width + Gap > side) {
            penX = Gap;
            penY += std::exchange(shelfHeight, 0);
        }
        return penX + width + Gap <= side && penY + height + Gap <= side;
    }

    void Grow() {
        // Twice the side needs four times the bytes. Each row moves to the start of a longer one,
        // so with a side of 256 row 3 goes from offset 768 to 1536, and a glyph keeps its x and y.
        Bytes larger(pixels.size() * 4);
        for (int row = 0; row < side; ++row)
            std::copy_n(&pixels[row * side], side, &larger[row * side * 2]);
        pixels = std::move(larger);
        side *= 2;
    }

    int side = FirstAtlasSide;
    Bytes pixels = Bytes(side * side);
    std::unordered_map<uint64_t, Glyph> glyphs;
    int penX = Gap;
    int penY = Gap;
    int shelfHeight = 0;
    bool isUploaded = false;
};

Font::Font(Bytes file) : _face(std::make_unique<Face>()), _atlas(std::make_unique<Atlas>()) {
    // The bytes must be in their final place before the face opens, since FreeType does not copy
    // them. Index 0 takes the first face of a collection.
    _face->file = std::move(file);
    if (FT_New_Memory_Face(Library(), _face->file.data(), _face->file.size(), 0, &_face->handle) ||
        !FT_IS_SCALABLE(_face->handle))
        throw DataError("This is not a scalable font");
}

Font::~Font() = default;

Ref<Font> Font::Default() {
    return As<Font>(deviceFont.Get());
}

Ref<Texture2D> Font::texture() {
    EnsureAlive();
    if (!_texture || _texture->width() != _atlas->side) {
        _texture = New<Texture2D>(_atlas->side, _atlas->side, TextureFormat::Alpha8, false);
        _texture->setName("Font Texture");
        _texture->wrapMode = TextureWrapMode::Clamp;
        _atlas->isUploaded = false;
    }
    if (!std::exchange(_atlas->isUploaded, true)) {
        std::ranges::copy(_atlas->pixels, _texture->rawPixels().begin());
        _texture->Apply();
    }
    return _texture;
}

Vector2 Font::atlasSize() const {
    EnsureAlive();
    return Vector2(_atlas->side, _atlas->side);
}

Glyph Font::GetGlyph(int codePoint, int size, FontStyle style) {
    EnsureAlive();
    size = Mathf::Clamp(size, 1, MaxSize);
    // The clamped size keeps the fields apart: at most 500, it stays below bit 11 once shifted.
    // Character 65 at size 20 in bold has 65 in the upper half and 20 * 4 + 1 = 81 in the lower.
    const uint64_t key = uint64_t(uint32_t(codePoint)) << 32 | size << 2 | (static_cast<int>(style) & 3);
    if (const Glyph* known = FindValue(_atlas->glyphs, key))
        return *known;

    const int version = _atlasVersion;
    const Glyph glyph = Rasterize(codePoint, size, style);
    // Stored only after rasterizing, which may have replaced the whole table, and before the
    // event, so that a listener asking for this glyph finds it. Empty results are stored too, and
    // a failed character is not tried again.
    _atlas->glyphs.emplace(key, glyph);
    if (_atlasVersion != version)
        atlasRebuilt(this);
    return glyph;
}

float Font::GetAscent(int size) const {
    EnsureAlive();
    return std::round(float(size) * _face->handle->ascender / _face->handle->units_per_EM);
}

float Font::GetLineHeight(int size) const {
    EnsureAlive();
    return std::round(float(size) * _face->handle->height / _face->handle->units_per_EM);
}

void Font::OnDestroy() {
    _face = nullptr;
    _atlas = nullptr;
    DestroyImmediate(std::exchange(_texture, {}));
}

Glyph Font::Rasterize(int codePoint, int size, FontStyle style) {
    const FT_Face face = _face->handle;
    if (FT_Set_Pixel_Sizes(face, 0, size) || FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT))
        return {};
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic)
        FT_GlyphSlot_Embolden(face->glyph);
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic)
        FT_GlyphSlot_Oblique(face->glyph);

    Glyph glyph;
    // FreeType counts advances in 64ths of a pixel: 650 becomes 10. It is read after the styling,
    // because emboldening widens it.
    glyph.advance = std::round(face->glyph->advance.x / 64.0f);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int width = bitmap.width, height = bitmap.rows;
    // Blank characters such as a space keep their advance but take no room. The size limit also
    // lets the loop in `Reserve` end, as 2048 plus two gaps fits an empty atlas of 4096.
    if (width == 0 || height == 0 || std::max(width, height) > MaxAtlasSide / 2)
        return glyph;

    // `bitmap_top` is the height of the top row above the baseline; with 12 and a height of 15,
    // the bottom lies at -3.
    glyph.bounds = Rect(face->glyph->bitmap_left, face->glyph->bitmap_top - height, width, height);
    glyph.texels = Reserve(width, height);
    // The bitmap's rows run downwards, and a texture's upwards.
    for (int row = 0; row < height; ++row)
        std::copy_n(bitmap.buffer + (height - 1 - row) * bitmap.pitch, width,
                    &_atlas->pixels[(int(glyph.texels.y) + row) * _atlas->side + int(glyph.texels.x)]);
    _atlas->isUploaded = false;
    return glyph;
}

Rect Font::Reserve(int width, int height) {
    while (!_atlas->HasRoom(width, height)) {
        // A full atlas starts over, and the texts that are still shown ask for their glyphs again.
        if (_atlas->side < MaxAtlasSide)
            _atlas->Grow();
        else
            *_atlas = {.side = MaxAtlasSide};
        ++_atlasVersion;
    }
    const Rect place(_atlas->penX, _atlas->penY, width, height);
    _atlas->penX += width + Gap;
    _atlas->shelfHeight = std::max(_atlas->shelfHeight, height + Gap);
    return place;
}

} // namespace Vesk
