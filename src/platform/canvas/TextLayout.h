#pragma once

#include "platform/canvas/RichText.h"
#include "platform/canvas/UIMesh.h"

namespace Vesk {

// clang-format off
enum class SCRIPT_CLASS("Stage") TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// clang-format on

enum class SCRIPT_CLASS("Stage") HorizontalOverflow { Wrap, Overflow };
enum class SCRIPT_CLASS("Stage") VerticalOverflow { Truncate, Overflow };

/// How a text is to be laid out. Lengths are in canvas units.
struct SCRIPT_CLASS("Stage") TextSettings {
    Ref<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::white();
    float lineSpacing = 1;
    bool richText = true;
    TextAnchor anchor = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    Vector2 extents;
    /// The share of the extents that lies at the origin.
    Vector2 pivot;
    float pixelsPerUnit = 1;
    /// Gives white space and tags empty quads, so that code point N has the vertices from 4N on.
    bool quadForEveryCharacter = false;
};

struct SCRIPT_CLASS("Stage") TextLine {
    int firstCharacter = 0;
    float top = 0;
    float height = 0;
};

struct SCRIPT_CLASS("Stage") TextCharacter {
    /// Its left edge, at the top of its line.
    Vector2 cursor;
    float width = 0;
};

/// Turns a text into lines and quads, at any time. All results are in pixels: units times `pixelsPerUnit`.
class SCRIPT_CLASS("Stage") TextLayout final : public Object {
public:
    /// Without a font the results are empty. Truncation always keeps the first line.
    void Populate(std::string_view text, const TextSettings& settings);

    /// The width without wrapping, and the height without truncation. Both replace the results.
    float GetPreferredWidth(std::string_view text, TextSettings settings);
    float GetPreferredHeight(std::string_view text, TextSettings settings);

    /// Four to a visible character: top left, top right, bottom right, bottom left.
    PROPERTY const std::vector<UIVertex>& vertices() const { return _vertices; }
    PROPERTY const std::vector<TextLine>& lines() const { return _lines; }
    /// One to each code point that was not truncated, those of tags included.
    PROPERTY const std::vector<TextCharacter>& characters() const { return _characters; }

    /// The white space that gets no quad, unless `quadForEveryCharacter` asks for one.
    NO_SCRIPT static bool IsBlank(char32_t codePoint);

private:
    void FetchGlyphs(const TextSettings& settings);
    /// The index behind the last character of the line that starts at `first`.
    size_t EndOfLine(size_t first, float maxWidth) const;
    float WidthOf(size_t first, size_t end) const;
    /// Stacks the lines downwards from 0, and gives the index behind the last character that fits.
    size_t BreakLines(const TextSettings& settings);
    int LargestSize(size_t first, size_t end, const TextSettings& settings) const;
    void PlaceLine(TextLine& line, size_t end, const TextSettings& settings);
    void AddQuad(size_t index, Vector2 pen, Vector2 atlasSize);

    std::vector<StyledCharacter> _styled;
    std::vector<Glyph> _glyphs;
    std::vector<UIVertex> _vertices;
    std::vector<TextLine> _lines;
    std::vector<TextCharacter> _characters;
    Vector2 _size;
};

} // namespace Vesk
