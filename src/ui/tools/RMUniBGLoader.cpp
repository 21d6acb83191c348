/*
 * Loads the background picture through the resource manager and passes it on as a load item that
 * holds the cache item's reference. `Load` notes the path and makes a controller before it asks,
 * because the answer and `CancelLoad` both work from those two fields. The answer takes the path,
 * so a cancel after it no longer reaches the manager and just clears the controller's callback.
 */
#include "ui/tools/RMUniBGLoader.h"

#include "core/logging/ZLogger.h"
#include "platform/canvas/Sprite.h"
#include "resources/items/ResItem.h"
#include "resources/manager/ResManager.h"

namespace Vesk {
namespace {

Ref<Texture2D> TextureOf(const ResItem& item) {
    if (!LoadParam::IsRessContentType(item.GetContentType()))
        return As<Texture2D>(item.res());
    const auto objects = item.ress().value_or(BaseContent::Objects());
    // Searched from the back, and the first sprite or texture met wins: for a texture followed by
    // a sprite, the sprite's texture is the result.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
        if (const Ref<Sprite> sprite = As<Sprite>(*object))
            return sprite->texture();
        if (Ref<Texture2D> texture = As<Texture2D>(*object))
            return texture;
    }
    return nullptr;
}

} // namespace

RMUniBGLoader::RMLoadItem::RMLoadItem(Ref<ResItem> item) : _item(std::move(item)), _tex(TextureOf(*_item)) {}

void RMUniBGLoader::RMLoadItem::Destroy() {
    _tex = nullptr;
    // The exchange empties the field first, so a second call releases nothing.
    if (const Ref<ResItem> item = std::exchange(_item, nullptr))
        item->ReleaseRef();
}

void RMUniBGLoader::Load(std::string resPath, LoadFinished onLoaded) {
    CancelLoad();
    _lastedResPath = resPath;
    _lastedCBController = New<CallbackController>(std::move(onLoaded));
    ResManager::Instance()->LoadRes(
        LoadParam::RessLoadParam(std::move(resPath), Vesk::LoadFinished(this, &RMUniBGLoader::OnRMLoadFinished)));
}

void RMUniBGLoader::CancelLoad() {
    if (const auto path = std::exchange(_lastedResPath, std::nullopt))
        ResManager::Instance()->CancelLoadRes(*path, Vesk::LoadFinished(this, &RMUniBGLoader::OnRMLoadFinished));
    UniBGLoader::CancelLoad();
}

void RMUniBGLoader::OnRMLoadFinished(const LoadResult& result) {
    const std::optional<std::string> path = std::exchange(_lastedResPath, std::nullopt);
    // A failed load ends here without calling the callback.
    if (!result.item)
        return;
    const auto item = New<RMLoadItem>(result.item);
    // Else the backgrounds only hear of a missing texture, and nobody learns which path held none.
    if (!item->tex())
        ZLogger::Error("[RMUniBGLoader] {0} holds no texture or sprite", path.value_or("null"));
    if (const Ref<CallbackController> controller = _lastedCBController)
        return controller->OnLoaded(item);
    ZLogger::Error("[RMUniBGLoader] _lastedCBController(_lastedResPath:{0}) is null", path.value_or("null"));
    // With no controller to take the item, its reference is given back here.
    item->Destroy();
}

} // namespace Vesk
