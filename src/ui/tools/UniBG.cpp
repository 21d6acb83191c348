#include "ui/tools/UniBG.h"

#include "core/game/ScreenResizeHelper.h"
#include "core/logging/BaseLogger.h"
#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/canvas/Sprite.h"
#include "ui/tools/PlaceOrDestroy.h"

namespace Vesk {

void UniBG::UniBGComponet::Awake() {
    _img = owner().GetOrAddComponent<Image>();
    if (const Ref<Shader> shader = ShaderUtils::Find("UI/Default")) {
        _imgMat = New<Material>(shader);
        _imgMat->setName("UniBG_mat");
        _img->setMaterial(_imgMat);
    }
    _img->setEnabled(true);
    _rectTrans = _img->rectTransform();
}

void UniBG::UniBGComponet::OnEnable() {
    if (!_hasAddCB) {
        ScreenResizeHelper::AddCallback(Action(this, &UniBGComponet::ResetSize));
        _hasAddCB = true;
    }
    _img->setEnabled(true);
    ResetSize();
}

void UniBG::UniBGComponet::OnDisable() {
    ScreenResizeHelper::RemoveCallback(Action(this, &UniBGComponet::ResetSize));
    _hasAddCB = false;
}

void UniBG::UniBGComponet::OnDestroy() {
    OnDisable();
    UniBG::Instance()->RemoveBG(sceneObject());
    // The picture belongs to the service, but the sprite and the material were made for this object alone.
    DestroyImmediate(std::exchange(_sprite, nullptr));
    DestroyImmediate(std::exchange(_imgMat, nullptr));
}

void UniBG::UniBGComponet::SetTexture(const Ref<Texture2D>& texture) {
    if (!texture) {
        _img->setColor({1, 1, 1, 0});
        return;
    }
    _img->setColor(Color::white());
    const Ref<Sprite> previous = std::exchange(
        _sprite, Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0, 0}));
    _img->setSprite(_sprite);
    DestroyImmediate(previous);
}

void UniBG::UniBGComponet::SetParent(const Ref<Transform>& parent) {
    transform()->SetParent(parent, true);
    transform()->SetAsFirstSibling();
    _rectTrans->setAnchorMin({0.5f, 0.5f});
    _rectTrans->setAnchorMax({0.5f, 0.5f});
    _rectTrans->setPivot({0.5f, 0.5f});
    _rectTrans->setLocalPosition({});
    _rectTrans->setLocalRotation(Quaternion::identity());
    _rectTrans->setLocalScale(Vector3::one());
}

void UniBG::UniBGComponet::ResetSize() {
    if (_rectTrans)
        _rectTrans->setSizeDelta(ScreenResizeHelper::BGSizeDelta());
}

void UniBG::Init(std::string bgPath, Ref<UniBGLoader> loader) {
    Destroy();
    _lastBGPath = std::move(bgPath);
    _loader = std::move(loader);
    if (_loader)
        _loader->Load(_lastBGPath, {this, &UniBG::OnLoaded});
}

void UniBG::Destroy() {
    const std::vector<Ref<SceneObject>> forgotten = std::exchange(_bgList, {});
    if (const Ref<UniBGLoader::LoadItem> item = std::exchange(_item, nullptr)) {
        // The backgrounds stay, but the picture they show is unloaded here: drawn on, it would show as a blank white
        // screen, so they turn to the empty state they had before any picture came.
        for (const Ref<SceneObject>& object : forgotten)
            if (const Ref<UniBGComponet> background = object ? object->GetComponent<UniBGComponet>() : nullptr)
                background->SetTexture(nullptr);
        item->Destroy();
    }
    if (const Ref<UniBGLoader> loader = std::exchange(_loader, nullptr))
        loader->CancelLoad();
    _lastBGPath.clear();
}

void UniBG::SetBGLoader(Ref<UniBGLoader> loader) {
    // The old loader's request keeps its own controller, so a late answer is still destroyed.
    _loader = std::move(loader);
    _lastBGPath.clear();
}

void UniBG::Reload(std::string bgPath) {
    if (bgPath == _lastBGPath)
        return;
    _lastBGPath = std::move(bgPath);
    if (const Ref<UniBGLoader> loader = _loader)
        loader->Load(_lastBGPath, {this, &UniBG::OnLoaded});
    else
        BaseLogger::Info("[UniBG] <color=red>not have loader, it may have been destroyed</color>");
}

Ref<SceneObject> UniBG::AddBG(const Ref<Transform>& parent) {
    // Refused before the object is made, which would otherwise stay behind, outside the list, when placing it fails.
    if (parent.identity() && !parent)
        throw MissingObjectError("UniBG.AddBG: the parent has been destroyed");
    Ref<SceneObject> object = SceneObject::Create(std::string(ObjectName));
    object->AddComponent<RectTransform>();
    const Ref<UniBGComponet> background = object->AddComponent<UniBGComponet>();
    PlaceOrDestroy(object, [&] { background->SetParent(parent); });
    background->SetTexture(GetMainTex());
    background->ResetSize();
    _bgList.push_back(object);
    return object;
}

void UniBG::RemoveBG(const Ref<SceneObject>& object) {
    std::erase(_bgList, object);
}

void UniBG::DestroyBG(const Ref<SceneObject>& object) {
    if (object)
        DestroyImmediate(object);
}

Ref<Texture2D> UniBG::GetMainTex() const {
    return _item ? _item->tex() : nullptr;
}

void UniBG::OnLoaded(Ref<UniBGLoader::LoadItem> item) {
    // The backgrounds go on drawing the picture they show, which must stay loaded: an answer without one is dropped,
    // as a failed load is, rather than unload the picture from under them and leave them blank.
    if (_item && item && !item->tex()) {
        ZLogger::Warning("SetTextureToBgList tex is null");
        return item->Destroy();
    }
    if (const Ref<UniBGLoader::LoadItem> previous = std::exchange(_item, item))
        previous->Destroy();
    SetTextureToBgList(GetMainTex());
}

void UniBG::SetTextureToBgList(const Ref<Texture2D>& texture) {
    if (!texture) {
        ZLogger::Warning("SetTextureToBgList tex is null");
        return;
    }
    for (size_t i = _bgList.size(); i-- > 0;) {
        if (i >= _bgList.size())
            continue;
        const Ref<SceneObject> object = _bgList[i];
        if (!object) {
            ZLogger::Error("UniBG some new bgGameObject destroyed but not notice remove");
            _bgList.erase(_bgList.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        if (const Ref<UniBGComponet> background = object->GetComponent<UniBGComponet>())
            background->SetTexture(texture);
        else
            ZLogger::Error("UniBG set {0} not have UniBGComponet", object->name());
    }
}

} // namespace Vesk
