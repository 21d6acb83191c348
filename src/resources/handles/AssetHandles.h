#pragma once

#include "resources/handles/LoadObjItem.h"

// The handles of single kinds of assets. They all load at high priority.

namespace Vesk {

/// Hands over a copy of the material, which belongs to the caller.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadMaterialItem final : public LoadObjItem {
public:
    CONSTRUCTOR static Ref<LoadMaterialItem> Create(std::string path, Success successCallback,
                                                    Action failCallBack = {});

private:
    LoadMaterialItem(std::string path, Success success, Action fail) : LoadObjItem(path, success, fail) {}

    void StartLoad() override { Request(LoadParam::UINormalLoadParam); }
    void OnLoadedSuccess() override;
};

/// Hands over a texture, or a sprite's texture.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadTextureItem final : public LoadObjItem {
public:
    CONSTRUCTOR static Ref<LoadTextureItem> Create(std::string path, Success successCallback, Action failCallBack = {});

private:
    LoadTextureItem(std::string path, Success success, Action fail) : LoadObjItem(path, success, fail) {}

    void StartLoad() override { Request(LoadParam::UINormalLoadParam); }
    void OnLoadedSuccess() override;
};

/// Hands over an animator controller.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadAniControllerItem final : public LoadObjItem {
public:
    CONSTRUCTOR static Ref<LoadAniControllerItem> Create(std::string path, Success successCallback,
                                                         Action failCallBack = {});

private:
    LoadAniControllerItem(std::string path, Success success, Action fail) : LoadObjItem(path, success, fail) {}

    void StartLoad() override { Request(LoadParam::UINormalLoadParam); }
    void OnLoadedSuccess() override;
};

/// Hands over the bundle's last sprite. For a bare texture it makes one, which lasts until the handle is disposed.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadSpriteItem final : public LoadObjItem {
public:
    CONSTRUCTOR static Ref<LoadSpriteItem> Create(std::string path, Success successCallback, Action failCallBack = {});

private:
    LoadSpriteItem(std::string path, Success success, Action fail) : LoadObjItem(path, success, fail) {}

    void StartLoad() override { Request(LoadParam::RessLoadParam); }
    void OnLoadedSuccess() override;
    void DisposeInner() override { DestroyImmediate(std::exchange(_createdSprite, nullptr)); }

    Ref<EngineObject> _createdSprite;
};

} // namespace Vesk
