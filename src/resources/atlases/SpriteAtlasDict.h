#pragma once

#include "platform/canvas/SpriteAtlas.h"
#include "resources/items/LoadParam.h"

namespace Vesk {

/// One atlas, loaded past the cache, and the sprites that were taken from it.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") SpriteAtlasDict final : public Object {
public:
    using InnerLoadHandle = Delegate<void(bool result, Any param)>;

    /// With `needCache` each sprite is taken once, and is destroyed with the atlas.
    explicit SpriteAtlasDict(bool needCache) : _needCache(needCache) {}

    void Load(const std::string& atlasResPath, InnerLoadHandle onSALoaded, Any param);
    /// No callback follows. The path is the one that was loaded; the first form takes it from the last load.
    void CancelLoad() { CancelLoad(_resPath); }
    void CancelLoad(const std::string& atlasResPath);
    void OnLoaded(const LoadResult& result);

    Ref<SpriteAtlas> GetSpriteAtlas() const { return _sa; }
    /// None without the atlas, and for an unknown name.
    Ref<Sprite> GetSprite(const std::string& name);

    /// Destroys the sprites and forgets the atlas.
    void Clear();
    /// The same, and gives the atlas back: it is destroyed unless somebody else holds its item.
    void Destroy();

private:
    bool _needCache;
    std::string _resPath;
    InnerLoadHandle _onSALoaded;
    /// A request of this dict waits for its answer, whether or not anyone is still told of it.
    bool _isLoading = false;
    Ref<ResItem> _item;
    Ref<SpriteAtlas> _sa;
    std::unordered_map<std::string, Ref<Sprite>> _spriteDict;
};

} // namespace Vesk
