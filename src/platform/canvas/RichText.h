#pragma once

#include "platform/canvas/Font.h"
#include "platform/math/Color.h"

namespace Vesk {

/// One code point of a text, with the look that the tags around it give it.
struct StyledCharacter {
    char32_t codePoint = 0;
    Color32 color;
    float size = 0;
    FontStyle style = FontStyle::Normal;
    /// Part of a tag, which takes no room.
    bool isMarkup = false;
};

/// Gives every code point of the text the look of `plain`, changed by the tags <b>, <i>, <size=N> and <color=C> if
/// `readTags`. A tag that is never closed holds to the end, and a stray closing tag does nothing. Anything else in
/// angle brackets is text.
/// A colour as the tags write it: "#RGB", "#RRGGBB", with or without alpha, or a name such as "red".
std::optional<Color> ParseTextColor(std::string_view value);

void StyleText(std::string_view text, StyledCharacter plain, bool readTags, std::vector<StyledCharacter>& characters);

} // namespace Vesk
