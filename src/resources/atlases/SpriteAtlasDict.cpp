/*
 * Loads one sprite atlas at a time and hands out its sprites. Load requests the atlas, OnLoaded
 * keeps or gives back what arrives and then calls the handler, and Destroy returns the item to
 * ResManager. The handler and the loading flag are separate, so that a request whose handler was
 * dropped by Clear is still known to be under way, and its atlas is given back on arrival.
 */
#include "resources/atlases/SpriteAtlasDict.h"

#include "resources/manager/ResManager.h"

namespace Vesk {

void SpriteAtlasDict::Load(const std::string& atlasResPath, InnerLoadHandle onSALoaded, Any param) {
    // An earlier load still under way would answer in place of this one, and the atlas that it brought would stay
    // loaded for good.
    if (std::exchange(_isLoading, false))
        ResManager::Instance()->CancelLoadRes(_resPath, {this, &SpriteAtlasDict::OnLoaded});
    // Comes before the new handler is stored, since Clear drops the handler.
    Destroy();
    _resPath = ResManager::Instance()->ResPathVariant(atlasResPath);
    _onSALoaded = std::move(onSALoaded);
    _isLoading = true;
    ResManager::Instance()->LoadRes(
        LoadParam::DirectNoCacheLoadParam(_resPath, {this, &SpriteAtlasDict::OnLoaded}, std::move(param)));
}

void SpriteAtlasDict::CancelLoad(const std::string& atlasResPath) {
    _onSALoaded = nullptr;
    _isLoading = false;
    ResManager::Instance()->CancelLoadRes(atlasResPath, {this, &SpriteAtlasDict::OnLoaded});
}

void SpriteAtlasDict::OnLoaded(const LoadResult& result) {
    // Taken out first, since Destroy would drop it and the handler may itself start a new Load.
    const InnerLoadHandle onSALoaded = std::exchange(_onSALoaded, {});
    _isLoading = false;
    _item = result.item;
    _sa = _item ? As<SpriteAtlas>(_item->res()) : nullptr;
    if (!_sa || !onSALoaded)
        Destroy();
    if (onSALoaded)
        onSALoaded(_sa != nullptr, result.param);
}

Ref<Sprite> SpriteAtlasDict::GetSprite(const std::string& name) {
    if (!_sa)
        return nullptr;
    if (!_needCache)
        return _sa->GetSprite(name);
    // An unknown name is remembered as empty, so the atlas is asked once for each name.
    const auto [entry, isNew] = _spriteDict.try_emplace(name);
    if (isNew)
        entry->second = _sa->GetSprite(name);
    return entry->second;
}

void SpriteAtlasDict::Clear() {
    _onSALoaded = nullptr;
    for (const auto& [name, sprite] : std::exchange(_spriteDict, {}))
        DestroyImmediate(sprite);
    _sa = nullptr;
}

void SpriteAtlasDict::Destroy() {
    Clear();
    if (const Ref<ResItem> item = std::exchange(_item, nullptr))
        ResManager::Instance()->DelRes(item);
}

} // namespace Vesk
