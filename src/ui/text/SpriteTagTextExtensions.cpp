/*
 * Joins one tag for each id into a single string and sets it on the text once.
 */
#include "ui/text/SpriteTagTextExtensions.h"

#include "platform/object/Error.h"
#include "platform/object/Format.h"

namespace Vesk {

void SpriteTagTextExtensions::SetSprites(const Ref<Text>& text, const std::vector<int>& spriteIds) {
    if (!text)
        throw ArgumentError("SetSprites needs a text");
    // The fixed part of a tag takes 9 characters, which leaves 3 for the id; longer ids only make
    // the string grow.
    constexpr size_t CharactersPerTag = 12;
    std::string tags;
    tags.reserve(spriteIds.size() * CharactersPerTag);
    for (const int id : spriteIds)
        tags += Format("<sprite={0}>", id);
    text->setText(tags);
}

} // namespace Vesk
