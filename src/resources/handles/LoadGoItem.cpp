#include "resources/handles/LoadGoItem.h"

namespace Vesk {

LoadGoItem::LoadGoItem(std::string path, Success success, Action fail, bool instanceGO)
    : LoadObjItem(std::move(path), std::move(success), std::move(fail)), _instanceGO(instanceGO) {}

Ref<LoadGoItem> LoadGoItem::Create(std::string path, Success successCallback, Action failCallBack, bool instanceGO) {
    return Started(new LoadGoItem(std::move(path), std::move(successCallback), std::move(failCallBack), instanceGO));
}

void LoadGoItem::OnLoadedSuccess() {
    if (!_success)
        return;
    const Ref<SceneObject> loaded = As<SceneObject>(_item->res());
    _go = loaded && _instanceGO ? Instantiate(loaded) : loaded;
    // The instance may have disposed of this handle as it awoke.
    if (_item)
        Succeed(_go);
    else
        DisposeInner();
}

void LoadGoItem::DisposeInner() {
    const Ref<SceneObject> go = std::exchange(_go, nullptr);
    if (_instanceGO)
        DestroyImmediate(go);
}

} // namespace Vesk
