/*
 * Keeps a registry of atlases by tag, through which sprites find theirs or have it requested. The
 * registry holds plain pointers and keeps no atlas alive, so an atlas must withdraw before it
 * goes.
 */
#include "platform/canvas/SpriteAtlas.h"

#include "platform/graphics/Texture2D.h"
#include "platform/object/Console.h"
#include "platform/object/Containers.h"

#include <unordered_map>

namespace Vesk {
namespace {

/// The loaded atlases by tag. Null stands for one that has been asked for.
std::unordered_map<std::string, SpriteAtlas*> atlases;

} // namespace

SpriteAtlas::~SpriteAtlas() {
    Withdraw();
}

Ref<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    const Ref<Sprite> packed = FindPacked(name);
    if (!packed)
        return nullptr;
    Ref<Sprite> copy = Vesk::Instantiate(packed);
    copy->setName(packed->name());
    return copy;
}

void SpriteAtlas::OnFieldsLoaded() {
    for (const Ref<Sprite>& sprite : _sprites)
        if (sprite && !sprite->_texture)
            sprite->_texture = _texture;
    atlases[tag()] = this;
}

Ref<SpriteAtlas> SpriteAtlas::FindOrRequest(const std::string& tag) {
    // The null entry is made before the listeners run, so lookups in the meantime do not ask
    // again. Without a listener no entry is made, and a later call can still ask.
    if (atlasRequested && atlases.try_emplace(tag).second) {
        const Delivery deliver = [tag](Ref<SpriteAtlas> atlas) {
            if (atlas)
                atlases[tag] = atlas.get();
        };
        Guarded([&] { atlasRequested(tag, deliver); });
    }
    SpriteAtlas* const* found = FindValue(atlases, tag);
    return found ? *found : nullptr;
}

Ref<Sprite> SpriteAtlas::FindPacked(std::string_view name) const {
    for (const Ref<Sprite>& sprite : _sprites)
        if (sprite && sprite->name() == name)
            return sprite;
    return nullptr;
}

void SpriteAtlas::OnDestroy() {
    Withdraw();
    _sprites.clear();
    _texture = nullptr;
}

void SpriteAtlas::Withdraw() {
    // Compares pointers, not tags, because a delivery files the atlas under the requested tag,
    // which may differ from its own.
    std::erase_if(atlases, [this](const auto& entry) { return entry.second == this; });
}

} // namespace Vesk
