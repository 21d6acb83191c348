#include "resources/items/BundleContents.h"

#include "core/logging/ZLogger.h"
#include "platform/canvas/SpriteAtlas.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"
#include "resources/items/AssetBundleExtensions.h"
#include "resources/manager/ResManager.h"
#include "resources/manager/ResManagerConfig.h"

#include <memory>

namespace Vesk {

void BundleContent::BasicResSet(const std::string& resPath, Ref<EngineObject> basicRes,
                                BasicResSetFinished brsCallback) {
    const Ref self(this);
    _ab = As<Bundle>(basicRes);
    BaseContent::BasicResSet(resPath, std::move(basicRes), std::move(brsCallback));
    ZLogger::Assert(_ab != nullptr);
    if (_ab)
        TakeObjects(resPath);
    else
        Report(contentType() == RIContentType::RICT_AB);
}

void BundleContent::Destroy() {
    _curCoroutineInDestroy = _curCoroutine != nullptr;
    if (_curCoroutineInDestroy)
        return;

    for (const Ref<EngineObject>& object : std::exchange(_objs, {}))
        DestroyImmediate(object);
    if (const Ref<Bundle> bundle = std::exchange(_ab, nullptr))
        bundle->Unload(true);
    BaseContent::Destroy();
}

void BundleContent::Deliver(const std::string& resPath, bool setResult) {
    // The report may destroy this content, or replace it with a richer one that still needs the bundle.
    Report(setResult);
    if (_ab && !_isReplaced && !_isHandedOut && !NeedsOpenBundle() &&
        !ResManager::Instance()->resDepender()->IsDependedRes(resPath))
        std::exchange(_ab, nullptr)->Unload(false);
}

void BundleContent::Await(Ref<AssetRequest> request, Action onArrived) {
    _curCoroutine = ResManagerConfig::StartTask(WaitForObjects(std::move(request), std::move(onArrived)));
}

Routine BundleContent::WaitForObjects(Ref<AssetRequest> request, Action onArrived) {
    // A task that is stopped goes on early in the next frame as if the request had brought nothing, so that the
    // content still ends and whoever waits for it hears.
    const Ref self(this);
    bool hasArrived = false;
    const ScopeExit goOnIfStopped([&] {
        if (hasArrived)
            return;
        ZLogger::Error("[RM.BC.WFO] the objects of bundle {0} were stopped on their way", _ab ? _ab->name() : "");
        // The quit drops the rest unrun. The item that waits and this content hold each other until the content
        // reports, so the content then lets go of the item, or both would outlive the program.
        const auto isUnrun = std::shared_ptr<bool>(new bool(true), [self](bool* unrun) {
            if (*unrun)
                self->Abandon();
            delete unrun;
        });
        PostToMainThread([self, onArrived, isUnrun] {
            *isUnrun = false;
            self->Arrive({}, onArrived);
        });
    });
    co_await request;
    hasArrived = true;
    Arrive(request->allAssets(), onArrived);
}

void BundleContent::Abandon() {
    _curCoroutine = nullptr;
    ForgetCallback();
}

void BundleContent::Arrive(Objects objs, const Action& onArrived) {
    _curCoroutine = nullptr;
    _objs = std::move(objs);
    if (!_curCoroutineInDestroy)
        return onArrived();
    // Whoever waits for the content, a loader slot among them, hears that it failed.
    Report(false);
    Destroy();
}

void ABResObjContent::TakeObjects(const std::string& resPath) {
    TakeMainAsset(resPath, ResVersion::GetMainAssetName(resPath));
}

void ABResObjContent::TakeMainAsset(const std::string& resPath, const std::string& name) {
    _objs = {_ab ? AssetBundleExtensions::GetMainAsset(_ab, name) : nullptr};
    Deliver(resPath, FirstObject() != nullptr);
}

bool ABResObjContent::NeedsOpenBundle() const {
    return As<SpriteAtlas>(FirstObject()) != nullptr;
}

void ABAsyncResObjContent::TakeObjects(const std::string& resPath) {
    const std::string name = ResVersion::GetMainAssetName(resPath);
    Await(_ab->LoadAssetAsync(name), [this, resPath, name] {
        if (FirstObject())
            return Deliver(resPath, true);
        ZLogger::Warning("{0}-{1} ABLoadAsync failed, direct use AB mainAsset", resPath, name);
        TakeMainAsset(resPath, "");
    });
}

Ref<EngineObject> ABResObjsContent::GetObj() const {
    // The list comes in the bundle's own order, so its first object is often another one: a request for the main object
    // that met the list in the cache, or was merged into its load, got that in place of what a load of its own gives.
    const auto main = std::ranges::find_if(
        _objs, [this](const Ref<EngineObject>& object) { return object && object->name() == _mainAssetName; });
    return main != _objs.end() ? *main : FirstObject();
}

void ABResObjsContent::TakeObjects(const std::string& resPath) {
    _mainAssetName = ResVersion::GetMainAssetName(resPath);
    if (_ab)
        _objs = _ab->LoadAllAssets();
    Deliver(resPath, _ab != nullptr);
}

void ABAsyncResObjsContent::TakeObjects(const std::string& resPath) {
    _mainAssetName = ResVersion::GetMainAssetName(resPath);
    Await(_ab->LoadAllAssetsAsync(), [this, resPath] {
        if (!_objs.empty())
            return Deliver(resPath, true);
        ZLogger::Warning("{0}-{1} ABLoadAsync failed, direct use AB LoadAll", resPath,
                         ResVersion::GetMainAssetName(resPath));
        ABResObjsContent::TakeObjects(resPath);
    });
}

} // namespace Vesk
