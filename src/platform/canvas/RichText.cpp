/*
 * Turns a text into one styled character per code point. `StyleText` walks the decoded text,
 * offers what stands in angle brackets to a `TagStack`, and asks that for the style of each
 * character. The characters of a tag stay in the result, flagged as markup, so its indexes match
 * those of the decoded text. Brackets that hold no known tag remain ordinary text.
 */
#include "platform/canvas/RichText.h"

#include "platform/object/Text.h"

namespace Vesk {
namespace {

// Counts the closing bracket, so at most 31 characters can stand between the two.
constexpr size_t MaxTagLength = 32;

constexpr std::pair<std::string_view, std::string_view> NamedColors[] = {
    {"black", "#000"},     {"blue", "#00F"},    {"brown", "#A52A2A"},  {"cyan", "#0FF"},    {"green", "#008000"},
    {"grey", "#808080"},   {"gray", "#808080"}, {"lime", "#0F0"},      {"magenta", "#F0F"}, {"orange", "#FFA500"},
    {"purple", "#800080"}, {"red", "#F00"},     {"silver", "#C0C0C0"}, {"white", "#FFF"},   {"yellow", "#FF0"},
};

std::string_view Unquoted(std::string_view value) {
    // A single quote mark is both front and back, so without the length test it would pass as a
    // quoted value.
    const bool isQuoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
    return isQuoted ? value.substr(1, value.size() - 2) : value;
}

/// The tags that are open.
class TagStack {
public:
    explicit TagStack(StyledCharacter plain) : _plain(plain) {}

    /// Takes what stands between the brackets, and gives false when that is no tag.
    bool Apply(std::string_view tag) {
        // Counted, so that closing an inner tag leaves the outer one in force. A closing tag with
        // none open changes nothing.
        if (tag == "b" || tag == "/b")
            _bold = std::max(0, _bold + (tag == "b" ? 1 : -1));
        else if (tag == "i" || tag == "/i")
            _italic = std::max(0, _italic + (tag == "i" ? 1 : -1));
        else if (tag == "/color")
            Close(_colors);
        else if (tag == "/size")
            Close(_sizes);
        else if (tag.starts_with("color="))
            _colors.push_back(Faded(ParseTextColor(Unquoted(tag.substr(6)))));
        else if (tag.starts_with("size="))
            _sizes.push_back(ParseInt(Unquoted(tag.substr(5))).value_or(Mathf::ToInt(_plain.size)));
        else
            return false;
        return true;
    }

    StyledCharacter Style(char32_t codePoint, bool isMarkup) const {
        // Tags add bold (1) and italic (2) to the plain style and cannot take away what it already
        // has.
        const int style = static_cast<int>(_plain.style) | (_bold ? 1 : 0) | (_italic ? 2 : 0);
        return {codePoint, _colors.empty() ? _plain.color : _colors.back(),
                _sizes.empty() ? _plain.size : _sizes.back(), static_cast<FontStyle>(style), isMarkup};
    }

private:
    static void Close(auto& values) {
        if (!values.empty())
            values.pop_back();
    }

    /// Coloured words fade with the rest of their text.
    Color32 Faded(std::optional<Color> color) const {
        // The alphas multiply: 0.5 in a text at 0.5 gives 0.25. A colour that cannot be read
        // becomes the plain one and is still pushed, so that its closing tag does not close an
        // outer colour.
        return color ? Color32(color->WithAlpha(color->a * _plain.color.ToColor().a)) : _plain.color;
    }

    StyledCharacter _plain;
    std::vector<Color32> _colors;
    std::vector<float> _sizes;
    int _bold = 0;
    int _italic = 0;
};

} // namespace

std::optional<Color> ParseTextColor(std::string_view value) {
    // Names match in lower case only, which `StyleText` sees to by lowering each tag first.
    for (const auto& [name, hex] : NamedColors)
        if (name == value)
            return Color::TryParse(hex);
    return Color::TryParse(value);
}

void StyleText(std::string_view text, StyledCharacter plain, bool readTags, std::vector<StyledCharacter>& characters) {
    const std::u32string codePoints = DecodeUtf8(text);
    TagStack tags(plain);
    size_t markupEnd = 0;
    characters.clear();
    for (size_t i = 0; i < codePoints.size(); ++i) {
        if (readTags && codePoints[i] == '<' && i >= markupEnd) {
            const std::u32string_view rest = std::u32string_view(codePoints).substr(i + 1, MaxTagLength);
            // Stops at the first bracket of either kind. If that is another opening one, this one
            // is plain text and the loop tries again from the later one.
            const size_t length = rest.find_first_of(U"<>");
            // One past the closing bracket: a tag of length 1 that opens at 4 ends at 7, which
            // flags 4, 5 and 6.
            if (length != rest.npos && rest[length] == '>' && tags.Apply(ToLower(EncodeUtf8(rest.substr(0, length)))))
                markupEnd = i + length + 2;
        }
        // Comes after the tag is applied, so a tag's own characters already carry the style that
        // it brings about.
        characters.push_back(tags.Style(codePoints[i], i < markupEnd));
    }
}

} // namespace Vesk
