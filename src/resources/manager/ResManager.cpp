/*
 * Maps each path to its variant and then passes the work to the queues, the cache or a direct
 * load. A queued request enters through _opTaskDispatcher, and Update drives _doTaskDispatcher,
 * which starts the loads; the two share one task batch and the cache pool. Cached items are
 * counted, and they leave the pool here only once no reference is left. The SimLoad functions go
 * around all of this and leave nothing in the cache.
 */
#include "resources/manager/ResManager.h"

#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "platform/assets/Resources.h"
#include "resources/items/AssetBundleExtensions.h"
#include "resources/loaders/ResLoadConfig.h"

namespace Vesk {

namespace {

// The asset has to be taken while the bundle is open. Unload(false) then closes the bundle but
// spares the objects loaded from it, so the returned asset stays usable.
Ref<EngineObject> TakeMainAssetAndClose(const Ref<Bundle>& bundle, const std::string& name) {
    Ref<EngineObject> asset = AssetBundleExtensions::GetMainAsset(bundle, name);
    bundle->Unload(false);
    return asset;
}

} // namespace

void ResManager::Update() {
    _doTaskDispatcher.Update();
    _cachePool->Update();
}

void ResManager::ResPathConvert(std::vector<std::string>& resPaths) const {
    for (std::string& path : resPaths)
        path = ResPathVariant(path);
}

void ResManager::AddDependedResArray(const std::vector<std::string>& resPaths) {
    for (const std::string& path : resPaths)
        AddDependedRes(path);
}

int ResManager::LoadRes(const std::string& resPath, LoadFinished onLoaded, Any param, LoadPriority prior) {
    Ref<LoadParam> request = LoadParam::UINormalLoadParam(resPath, std::move(onLoaded), std::move(param));
    request->loadPrior = prior;
    return LoadRes(std::move(request));
}

int ResManager::LoadRes(Ref<LoadParam> loadParam) {
    // Writes into the caller's own LoadParam, which holds the mapped path afterwards. Mapping it a
    // second time changes nothing, because a path that has a point gets no further extension.
    loadParam->resPath = ResPathVariant(loadParam->resPath);
    _opTaskDispatcher.AddTask(loadParam);
    return 0;
}

int ResManager::CancelLoadRes(const std::string& resPath, LoadFinished onLoaded) {
    const std::string path = ResPathVariant(resPath);
    // A request can sit in either dispatcher, so both are asked and their counts added: 1
    // withdrawn here and 2 there give 3.
    const int waiting = _opTaskDispatcher.CancelTask(path, onLoaded);
    return waiting + _doTaskDispatcher.CancelTask(path, onLoaded);
}

int ResManager::CancelLoadResOnWaitTask(const std::string& resPath, LoadFinished onLoaded) {
    return _opTaskDispatcher.CancelWaitTask(ResPathVariant(resPath), onLoaded);
}

int ResManager::DelRes(const std::string& resPath) {
    const Ref<ResItem> item = _cachePool->OnlyGetResItem(ResPathVariant(resPath));
    return item ? DelRes(item) : -1;
}

int ResManager::DelRes(Ref<ResItem> item) {
    // The reference goes back before the check in DelCacheRes, which spares an item whose count is
    // above 0. A count of 2 falls to 1 and the call gives 0; a count of 1 falls to 0, the item is
    // destroyed and the call gives 1.
    item->ReleaseRef();
    return DelCacheRes(std::move(item));
}

int ResManager::DelCacheRes(const std::string& resPath) {
    const Ref<ResItem> item = _cachePool->OnlyGetResItem(ResPathVariant(resPath));
    return item ? DelCacheRes(item) : -1;
}

int ResManager::DelCacheRes(Ref<ResItem> item) {
    if (item->refCount() > 0)
        return 0;
    // The item leaves the pool before it is destroyed, so that no later lookup can hand out a
    // destroyed one.
    _cachePool->RemoveResItem(std::move(item))->Destroy();
    return 1;
}

void ResManager::Clearup() {
    // The pool goes first: an asset that a cached item still held would count as used, and the
    // next call would keep it.
    _cachePool->Clearup();
    Resources::UnloadUnusedAssets();
}

Ref<EngineObject> ResManager::SimLoadRes(const std::string& resPath) const {
    const Ref<Bundle> bundle = Bundle::LoadFromFile(PathUtils::GetAutoResRealFilePath(ResPathVariant(resPath)));
    return bundle ? TakeMainAssetAndClose(bundle, "") : nullptr;
}

Ref<Task> ResManager::SimLoadRes(const std::string& resPath, SimLoadFinished simOnLoaded) const {
    const std::string path = ResPathVariant(resPath);
    // The lambda owns copies of the path and the callback, since it can run after this function
    // has returned. A failed load still reaches the callback, with a null asset.
    return SimLoadAB(path, [path, simOnLoaded](Ref<EngineObject> loaded) {
        Ref<EngineObject> asset;
        if (const Ref<Bundle> bundle = As<Bundle>(loaded))
            asset = TakeMainAssetAndClose(bundle, ResVersion::GetMainAssetName(path));
        else
            ZLogger::Error("SimLoadRes {0} failed, ab == null", path);
        if (simOnLoaded)
            simOnLoaded(asset);
    });
}

Ref<Task> ResManager::SimLoadRes(const std::string& resPath, SimLoadWithParamFinished simWithParamOnLoaded,
                                 Any param) const {
    return SimLoadRes(resPath, BasicResLoad::WithParam(std::move(simWithParamOnLoaded), std::move(param)));
}

Ref<Task> ResManager::SimLoadAB(const std::string& resPath, SimLoadFinished simOnLoaded) const {
    return ResLoadConfig::GetResLoad()->BeginLoad(ResPathVariant(resPath), std::move(simOnLoaded));
}

void ResManager::SimLoadResSeq(std::vector<std::string>& resPaths, SimMultiLoadFinished cb) const {
    // Converts the caller's vector in place, so it holds the mapped paths after the call.
    ResPathConvert(resPaths);
    New<ResMultiLoadSeq>(resPaths, std::move(cb))->BeginLoad();
}

void ResManager::SimLoadResCon(std::vector<std::string>& resPaths, SimMultiLoadFinished cb) const {
    ResPathConvert(resPaths);
    New<ResMultiLoadCon>(resPaths, std::move(cb))->BeginLoad();
}

} // namespace Vesk
