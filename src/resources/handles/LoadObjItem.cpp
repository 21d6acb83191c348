#include "resources/handles/LoadObjItem.h"

#include "platform/object/ScopeExit.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

LoadObjItem::LoadObjItem(std::string path, Success success, Action fail)
    : _path(std::move(path)), _success(std::move(success)), _fail(std::move(fail)) {}

Ref<LoadObjItem> LoadObjItem::Create(std::string path, Success successCallback, Action failCallBack) {
    return Started(new LoadObjItem(std::move(path), std::move(successCallback), std::move(failCallBack)));
}

void LoadObjItem::Start() {
    // The variant is fixed now, so that the request can be found again if the level changes.
    _path = ResManager::Instance()->ResPathVariant(_path);
    _loading = true;
    StartLoad();
}

void LoadObjItem::StartLoad() {
    ResManager::Instance()->LoadRes(_path, {this, &LoadObjItem::OnLoaded});
}

void LoadObjItem::Request(Ref<LoadParam> (*preset)(std::string, LoadFinished, Any)) {
    ResManager::Instance()->LoadRes(preset(_path, {this, &LoadObjItem::OnLoaded}, {}));
}

void LoadObjItem::OnLoaded(const LoadResult& lr) {
    const Ref self(this);
    const ScopeExit clearCallbacks([this] {
        _success = nullptr;
        _fail = nullptr;
    });
    _loading = false;
    if (lr.item) {
        if (const Ref<ResItem> earlier = std::exchange(_item, lr.item))
            earlier->ReleaseRef();
        OnLoadedSuccess();
    } else {
        OnLoadedFail();
    }
}

void LoadObjItem::OnLoadedFail() {
    if (const Action fail = std::exchange(_fail, {}))
        fail();
}

void LoadObjItem::OnLoadedSuccess() {
    Succeed(_item->res());
}

void LoadObjItem::Succeed(Ref<EngineObject> object) {
    if (const Success success = std::exchange(_success, {}))
        success(std::move(object));
}

void LoadObjItem::Dispose() {
    const Ref self(this);
    if (std::exchange(_loading, false))
        ResManager::Instance()->CancelLoadRes(_path, {this, &LoadObjItem::OnLoaded});
    ReleaseItem();
    Forget();
}

bool LoadObjItem::ReleaseItem() {
    const Ref<ResItem> item = std::exchange(_item, nullptr);
    if (!item)
        return false;
    DisposeInner();
    item->ReleaseRef();
    return true;
}

void LoadObjItem::Forget() {
    _path.clear();
    _success = nullptr;
    _fail = nullptr;
}

} // namespace Vesk
