#pragma once

#include "platform/scene/SceneObject.h"
#include "resources/handles/LoadObjItem.h"

namespace Vesk {

/// Hands over a template or, with `instanceGO`, an instance of it that is destroyed when the handle is disposed.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadGoItem : public LoadObjItem {
public:
    CONSTRUCTOR static Ref<LoadGoItem> Create(std::string path, Success successCallback, Action failCallBack,
                                              bool instanceGO);

protected:
    LoadGoItem(std::string path, Success success, Action fail, bool instanceGO);

    void OnLoadedSuccess() override;

private:
    void DisposeInner() final;

    bool _instanceGO;
    Ref<SceneObject> _go;
};

} // namespace Vesk
