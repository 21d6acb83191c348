#include "resources/handles/AssetHandles.h"

#include "platform/animation/AnimatorController.h"
#include "platform/canvas/Sprite.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Texture2D.h"

namespace Vesk {

Ref<LoadMaterialItem> LoadMaterialItem::Create(std::string path, Success successCallback, Action failCallBack) {
    return Started(new LoadMaterialItem(std::move(path), std::move(successCallback), std::move(failCallBack)));
}

void LoadMaterialItem::OnLoadedSuccess() {
    const Ref<Material> loaded = As<Material>(_item->res());
    Succeed(loaded && _success ? New<Material>(loaded) : nullptr);
}

Ref<LoadTextureItem> LoadTextureItem::Create(std::string path, Success successCallback, Action failCallBack) {
    return Started(new LoadTextureItem(std::move(path), std::move(successCallback), std::move(failCallBack)));
}

void LoadTextureItem::OnLoadedSuccess() {
    if (const Ref<Sprite> sprite = As<Sprite>(_item->res()))
        Succeed(sprite->texture());
    else
        Succeed(As<Texture>(_item->res()));
}

Ref<LoadAniControllerItem> LoadAniControllerItem::Create(std::string path, Success successCallback,
                                                         Action failCallBack) {
    return Started(new LoadAniControllerItem(std::move(path), std::move(successCallback), std::move(failCallBack)));
}

void LoadAniControllerItem::OnLoadedSuccess() {
    Succeed(As<AnimatorController>(_item->res()));
}

Ref<LoadSpriteItem> LoadSpriteItem::Create(std::string path, Success successCallback, Action failCallBack) {
    return Started(new LoadSpriteItem(std::move(path), std::move(successCallback), std::move(failCallBack)));
}

void LoadSpriteItem::OnLoadedSuccess() {
    if (!_success)
        return;
    if (LoadParam::IsRessContentType(_item->GetContentType())) {
        const BaseContent::Objects objects = _item->content()->GetObjs();
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            if (As<Sprite>(*object))
                return Succeed(*object);
    }
    if (const Ref<Texture2D> texture = As<Texture2D>(_item->res());
        texture && &texture->GetType() == &TypeOf<Texture2D>()) {
        const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        _createdSprite = Sprite::Create(texture, whole, {0, 0});
    }
    Succeed(_createdSprite);
}

} // namespace Vesk
