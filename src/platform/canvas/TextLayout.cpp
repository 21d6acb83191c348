/*
 * Turns a text into lines, character positions and glyph quads, in pixels relative to the
 * rectangle's pivot. Populate styles the characters, fetches a glyph for each, breaks the lines
 * and then places them. The styled characters and the glyphs run in parallel, so one index serves
 * both. Measuring is a full Populate with looser overflow settings, and so replaces the layout's
 * earlier result.
 */
#include "platform/canvas/TextLayout.h"

namespace Vesk {
namespace {

constexpr int SpacesPerTab = 4;
/// A rectangle that was given a text's preferred size must hold it, whatever the scale did to that size.
constexpr float Slack = 0.01f;

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000;
}

/// Chinese, Japanese and Korean, where a line may break between any two characters.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool MayBreakBetween(char32_t before, char32_t after) {
    // These stay with the character before them, even after a space. Otherwise a line may break
    // after a space or hyphen, or beside a wide character.
    constexpr std::u32string_view neverFirst = U",.!?:;)，。、！？：；）》」』】”’…";
    if (IsSpace(after) || neverFirst.find(after) != neverFirst.npos)
        return false;
    return IsSpace(before) || before == '-' || IsWide(before) || IsWide(after);
}

int PixelSize(float size, const TextSettings& settings) {
    return Mathf::Clamp(Mathf::RoundToInt(size * settings.pixelsPerUnit), 1, Font::MaxSize);
}

} // namespace

bool TextLayout::IsBlank(char32_t codePoint) {
    return IsSpace(codePoint);
}

void TextLayout::Populate(std::string_view text, const TextSettings& settings) {
    _vertices.clear();
    _lines.clear();
    _characters.clear();
    _size = {};
    if (!settings.font)
        return;

    StyleText(text, {0, settings.color, float(settings.fontSize), settings.fontStyle}, settings.richText, _styled);
    const int version = settings.font->atlasVersion();
    FetchGlyphs(settings);
    // An atlas that started over has lost the glyphs that were fetched before.
    if (settings.font->atlasVersion() != version)
        FetchGlyphs(settings);

    // All lines must be broken before the first is placed, since vertical alignment needs the
    // total height. The end falls short of the text when lines were cut off.
    const size_t end = BreakLines(settings);
    for (size_t i = 0; i < _lines.size(); ++i)
        PlaceLine(_lines[i], i + 1 < _lines.size() ? _lines[i + 1].firstCharacter : end, settings);
}

float TextLayout::GetPreferredWidth(std::string_view text, TextSettings settings) {
    settings.horizontalOverflow = HorizontalOverflow::Overflow;
    settings.verticalOverflow = VerticalOverflow::Overflow;
    Populate(text, settings);
    return _size.x;
}

float TextLayout::GetPreferredHeight(std::string_view text, TextSettings settings) {
    // Wrapping stays as set, so the height depends on the width in the extents.
    settings.verticalOverflow = VerticalOverflow::Overflow;
    Populate(text, settings);
    return _size.y;
}

void TextLayout::FetchGlyphs(const TextSettings& settings) {
    _glyphs.clear();
    for (const StyledCharacter& character : _styled) {
        const bool isTab = character.codePoint == '\t';
        Glyph glyph;
        if (!character.isMarkup && (character.codePoint >= ' ' || isTab))
            glyph = settings.font->GetGlyph(isTab ? ' ' : character.codePoint, PixelSize(character.size, settings),
                                            character.style);
        // A tab borrows the glyph of a space: an advance of 5 becomes 20.
        glyph.advance *= isTab ? SpacesPerTab : 1;
        _glyphs.push_back(glyph);
    }
}

// Returns the index after the line's last character. With advances of 10 and a width of 35, "ab
// cd" reaches 40 at "c" and goes back to the break before it, so the line is "ab " and the result
// 3.
size_t TextLayout::EndOfLine(size_t first, float maxWidth) const {
    float width = 0;
    size_t lastBreak = first;
    char32_t previous = 0;
    for (size_t i = first; i < _styled.size(); ++i) {
        const char32_t c = _styled[i].codePoint;
        if (_styled[i].isMarkup)
            continue;
        if (c == '\n')
            return i + 1;
        if (previous && MayBreakBetween(previous, c))
            lastBreak = i;
        width += _glyphs[i].advance;
        // The first character is accepted however wide it is, so every line makes progress. Spaces
        // never cause a wrap, and a word without a break is split where it overflows.
        if (previous && !IsSpace(c) && width > maxWidth + Slack)
            return lastBreak > first ? lastBreak : i;
        previous = c;
    }
    return _styled.size();
}

float TextLayout::WidthOf(size_t first, size_t end) const {
    // The spaces at which a line was wrapped hang over its edge.
    if (end < _styled.size() && _styled[end - 1].codePoint != '\n')
        while (end > first && (_styled[end - 1].isMarkup || IsSpace(_styled[end - 1].codePoint)))
            --end;
    float width = 0;
    for (size_t i = first; i < end; ++i)
        width += _glyphs[i].advance;
    return width;
}

// Returns where the shown text ends: the first character of the line that no longer fits, or the
// text's length. The first line is kept even if it is too tall, and an empty text still gets one
// line.
size_t TextLayout::BreakLines(const TextSettings& settings) {
    const Vector2 room = settings.extents * settings.pixelsPerUnit;
    const float maxWidth = settings.horizontalOverflow == HorizontalOverflow::Wrap ? room.x : Mathf::Infinity;
    float depth = 0;
    for (size_t first = 0;;) {
        const size_t end = EndOfLine(first, maxWidth);
        const float height = settings.font->GetLineHeight(LargestSize(first, end, settings));
        if (first > 0 && settings.verticalOverflow == VerticalOverflow::Truncate && depth + height > room.y + Slack)
            return first;

        _lines.push_back({static_cast<int>(first), -depth, height});
        _size = {std::max(_size.x, WidthOf(first, end)), depth + height};
        // Spacing counts between lines only. Two lines of 20 at a spacing of 1.5 start at 0 and
        // 30, and are 50 high together.
        depth += std::round(height * settings.lineSpacing);
        // A line break at the very end opens one more line, an empty one.
        if (end == _styled.size() && (end == first || _styled.back().codePoint != '\n'))
            return end;
        first = end;
    }
}

int TextLayout::LargestSize(size_t first, size_t end, const TextSettings& settings) const {
    float largest = 0;
    for (size_t i = first; i < end; ++i)
        if (!_styled[i].isMarkup)
            largest = std::max(largest, _styled[i].size);
    // A line with nothing but markup, or nothing at all, takes the height of the text's own size.
    return PixelSize(largest > 0 ? largest : settings.fontSize, settings);
}

void TextLayout::PlaceLine(TextLine& line, size_t end, const TextSettings& settings) {
    const size_t first = line.firstCharacter;
    const Vector2 room = settings.extents * settings.pixelsPerUnit;
    const int column = static_cast<int>(settings.anchor) % 3, row = static_cast<int>(settings.anchor) / 3;
    // Until now the top was the depth below the first line. In a room 100 high with a centred
    // pivot, 40 of text in the middle row starts at 50 - 30 = 20 above the pivot and ends 20 below
    // it.
    line.top += std::round(room.y * (1 - settings.pivot.y) - (room.y - _size.y) * row / 2);

    Vector2 pen(std::round((room.x - WidthOf(first, end)) * column / 2 - room.x * settings.pivot.x),
                line.top - settings.font->GetAscent(LargestSize(first, end, settings)));
    for (size_t i = first; i < end; ++i) {
        // Markup and spaces get an entry too, so positions here match the indices of the styled
        // characters.
        _characters.push_back({{pen.x, line.top}, _glyphs[i].advance});
        if (settings.quadForEveryCharacter || !(_styled[i].isMarkup || IsSpace(_styled[i].codePoint)))
            AddQuad(i, pen, settings.font->atlasSize());
        pen.x += _glyphs[i].advance;
    }
}

void TextLayout::AddQuad(size_t index, Vector2 pen, Vector2 atlasSize) {
    const Glyph& glyph = _glyphs[index];
    for (const Vector2 corner : {Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), Vector2(0, 0)}) {
        const Vector2 offset = Vector2::Scale(glyph.bounds.size(), corner);
        // The same offset serves the quad and the atlas, so one texel covers one pixel.
        const Vector2 texel = glyph.texels.min() + offset;
        _vertices.push_back({(pen + glyph.bounds.min() + offset).WithZ(),
                             _styled[index].color,
                             {texel.x / atlasSize.x, texel.y / atlasSize.y}});
    }
}

} // namespace Vesk
