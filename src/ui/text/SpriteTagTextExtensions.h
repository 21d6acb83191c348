#pragma once

#include "platform/canvas/Text.h"

namespace Vesk {

/// Fills a text with a row of inline sprite tags.
class SCRIPT_CLASS("Brenn.Plugins.UI") SpriteTagTextExtensions {
public:
    /// The text becomes "<sprite=ID>" for each id in order; no ids give an empty text.
    static void SetSprites(const Ref<Text>& text, const std::vector<int>& spriteIds);
};

} // namespace Vesk
