#include "resources/handles/LoadUIItem.h"

#include "core/logging/ZLogger.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

Ref<LoadUIItem> LoadUIItem::Create(std::string path, Success successCallback, Action failCallBack,
                                   Action disposeCallback, bool instanceGO, bool autoStartLoad) {
    auto handle = Ref<LoadUIItem>::Adopt(new LoadUIItem(
        std::move(path), std::move(successCallback), std::move(failCallBack), std::move(disposeCallback), instanceGO));
    if (autoStartLoad)
        handle->Start();
    return handle;
}

bool LoadUIItem::PreparedAndStartLoad() {
    if (_loading || _isDispose)
        return false;
    Start();
    return true;
}

void LoadUIItem::Dispose() {
    _isDispose = true;
    if (!_loading)
        OnLoadedDispose();
}

void LoadUIItem::OnLoadedSuccess() {
    if (_isDispose)
        OnLoadedDispose();
    else
        LoadGoItem::OnLoadedSuccess();
}

void LoadUIItem::OnLoadedFail() {
    // The failure of a handle that was disposed meanwhile is reported in place of its disposal, which never comes, so
    // the callback must not keep what it holds alive.
    if (_isDispose)
        _dispose = nullptr;
    LoadGoItem::OnLoadedFail();
}

void LoadUIItem::OnLoadedDispose() {
    const Ref self(this);
    // The instance may dispose of this handle again as it is destroyed, which forgets the path.
    const std::string path = _path;
    if (ReleaseItem() && ResManager::Instance()->DelCacheRes(path) == -1)
        ZLogger::Error("[LoadUIItem-OnLoadedDispose] {0} item DelCacheRes false, not exist!!!", path);
    Forget();
    if (const Action dispose = std::exchange(_dispose, {}))
        dispose();
}

} // namespace Vesk
