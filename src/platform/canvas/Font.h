#pragma once

#include "platform/math/Rect.h"
#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"
#include "platform/scene/Asset.h"

namespace Vesk {

class Texture2D;

enum class SCRIPT_CLASS("Stage") FontStyle { Normal, Bold, Italic, BoldAndItalic };

/// One character at one size, in pixels.
struct SCRIPT_CLASS("Stage") Glyph {
    /// From the pen on the baseline, with y up.
    Rect bounds;
    /// Its place in the font's atlas, which it keeps when the atlas grows.
    Rect texels;
    float advance = 0;
};

/// A typeface whose characters are drawn into an alpha-only atlas when they are first used. Content makes one from a
/// ".ttf", ".otf" or ".ttc" file.
class SCRIPT_CLASS("Stage") Font final : public Asset {
public:
    static constexpr int MaxSize = 500;

    /// Throws DataError when the bytes are no scalable font.
    NO_SCRIPT explicit Font(Bytes file);
    ~Font() override;

    /// The device's font, for texts that name none; none when the device has no font.
    PROPERTY static Ref<Font> Default();

    /// Raised when a font's atlas has grown or started over, which outdates all texture coordinates into it.
    NO_SCRIPT static inline Multicast<void(Ref<Font>)> atlasRebuilt;
    /// Counts those times.
    NO_SCRIPT int atlasVersion() const { return _atlasVersion; }

    /// The atlas, with every glyph that has been asked for.
    PROPERTY Ref<Texture2D> texture();
    PROPERTY Vector2 atlasSize() const;

    /// Sizes are kept within 1 and `MaxSize`. A character that the font lacks shows its placeholder.
    Glyph GetGlyph(int codePoint, int size, FontStyle style = FontStyle::Normal);
    /// From the top of a line to its baseline, and to the next line, in pixels.
    float GetAscent(int size) const;
    float GetLineHeight(int size) const;

private:
    struct Face;
    struct Atlas;

    void OnDestroy() override;
    Glyph Rasterize(int codePoint, int size, FontStyle style);
    /// Finds room for a glyph, and makes it if there is none.
    Rect Reserve(int width, int height);

    std::unique_ptr<Face> _face;
    std::unique_ptr<Atlas> _atlas;
    Ref<Texture2D> _texture;
    int _atlasVersion = 0;
};

} // namespace Vesk
