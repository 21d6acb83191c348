#pragma once

#include "platform/canvas/Sprite.h"
#include "platform/object/Delegate.h"

namespace Vesk {

/// Named sprites that share textures, and so are drawn together.
class SCRIPT_CLASS("Stage") SpriteAtlas final : public Asset {
public:
    using Delivery = Delegate<void(Ref<SpriteAtlas>)>;

    ~SpriteAtlas() override;

    /// Raised with a tag when a sprite needs an atlas that is not loaded. The listener loads it and hands it to the
    /// callback, at once or later. A tag is not asked for again until its atlas has come and gone.
    NO_SCRIPT static inline Multicast<void(std::string, Delivery)> atlasRequested;

    /// The atlas's name, unless content gives a tag.
    PROPERTY const std::string& tag() const { return _tag.empty() ? name() : _tag; }
    PROPERTY int spriteCount() const { return static_cast<int>(_sprites.size()); }

    /// A copy that the caller owns, or none when there is no sprite of that name.
    Ref<Sprite> GetSprite(std::string_view name) const;

    NO_SCRIPT void OnFieldsLoaded() override;

private:
    friend class Sprite;

    static Ref<SpriteAtlas> FindOrRequest(const std::string& tag);
    Ref<Sprite> FindPacked(std::string_view name) const;
    void OnDestroy() override;
    void Withdraw();

    STORED std::string _tag;
    /// For the sprites that name no texture of their own.
    STORED Ref<Texture2D> _texture;
    STORED std::vector<Ref<Sprite>> _sprites;
};

} // namespace Vesk
