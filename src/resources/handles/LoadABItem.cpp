#include "resources/handles/LoadABItem.h"

#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/object/Containers.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/StackTrace.h"
#include "platform/tasks/Workers.h"

namespace Vesk {

Ref<LoadABItem> LoadABItem::Create(std::string path, Success successCallback, Action failCallBack, bool needDict) {
    return Started(new LoadABItem(std::move(path), std::move(successCallback), std::move(failCallBack), needDict));
}

void LoadABItem::OnLoadedSuccess() {
    // A handle made only to fetch assets has no success callback, and its requests still wait for the bundle.
    const std::string path = _path;
    // An item upgraded from its bare bundle keeps that open beside its richer objects.
    _ab = As<Bundle>(_item->res());
    if (const Ref<Bundle> kept = As<Bundle>(_item->basicRes()); !_ab && kept)
        _ab = kept;
    // An item built for its objects alone may have closed its bundle: that is no bundle to hand over.
    if (!_ab) {
        ZLogger::Warning("[LoadABItem] {0} holds no open bundle", path);
        _getTObjDataTasks.clear();
        ReleaseItem();
        return OnLoadedFail();
    }
    try {
        Succeed(_ab);
    } catch (const std::exception& error) {
        ZLogger::Error("[LoadABItem] ABLoaded({0}) callback error({1}\n{2}\n)", path, error, CaptureStackTrace());
    }

    for (const GetTObjData& request : std::exchange(_getTObjDataTasks, {})) {
        try {
            Get(request);
        } catch (const std::exception& error) {
            ZLogger::Error("[LoadABItem] GetTObj({0}:{1}) callback error({2}\n{3}\n)", path, request.name, error,
                           CaptureStackTrace());
        }
    }
}

const Type& LoadABItem::TypeOfKind(LoadObjType kind) {
    switch (kind) {
    case LoadObjType::LOT_UGameObject:
        return TypeOf<SceneObject>();
    case LoadObjType::LOT_UTextAsset:
        return TypeOf<TextAsset>();
    default:
        return TypeOf<EngineObject>();
    }
}

Ref<EngineObject> LoadABItem::Get(const std::string& name, const Type& type) {
    if (!_ab)
        return nullptr;
    if (const Ref<EngineObject>* known = FindValue(_abContents, name))
        return *known && (*known)->GetType().IsA(type) ? *known : nullptr;

    Ref<EngineObject> asset = _ab->LoadAsset(name, &type);
    if (_needDict)
        _abContents[name] = asset;
    return asset;
}

void LoadABItem::Get(GetTObjData request) {
    if (!_ab) {
        if (_loading)
            _getTObjDataTasks.push_back(std::move(request));
    } else if (!_abContents.contains(request.name)) {
        // Finished loads are dropped once the list has doubled since the last time, not at every request: many
        // requests in one frame would otherwise walk the list each time, a stall of a fifth of a second at 10,000.
        if (_assetLoads.size() >= 2 * _assetLoadsKept) {
            std::erase_if(_assetLoads, [](const Ref<Task>& task) { return !task->isRunning(); });
            _assetLoadsKept = std::max<size_t>(_assetLoads.size(), 8);
        }
        _assetLoads.push_back(CoroutineHelper::Instance()->StartCoroutine(LoadAsset(std::move(request))));
    } else if (request.getFinished) {
        request.getFinished(Get(request.name, TypeOfKind(request.ttype)));
    }
}

Routine LoadABItem::LoadAsset(GetTObjData request) {
    // A script may stop every task. The caller still hears, with nothing, early in the next frame, unless the handle
    // has been disposed of meanwhile; nothing is remembered, so that the next request loads the asset again.
    bool hasArrived = false;
    const ScopeExit answerIfStopped([&] {
        if (hasArrived || !_ab)
            return;
        ZLogger::Error("[LoadABItem] GetTObj({0}:{1}) was stopped before it finished", _path, request.name);
        PostToMainThread([self = Ref(this), request] {
            if (self->_ab)
                self->Answer(request, nullptr);
        });
    });
    const Ref<AssetRequest> load = _ab->LoadAssetAsync(request.name, &TypeOfKind(request.ttype));
    co_await load;
    hasArrived = true;
    if (_needDict)
        _abContents[request.name] = load->asset();
    Answer(request, load->asset());
}

void LoadABItem::Answer(const GetTObjData& request, Ref<EngineObject> asset) {
    if (!request.getFinished)
        return;
    // The callback may dispose of the handle, which forgets the path.
    const std::string path = _path;
    try {
        request.getFinished(std::move(asset));
    } catch (const std::exception& error) {
        ZLogger::Error("[LoadABItem] GetTObj({0}:{1}) callback error({2}\n{3}\n)", path, request.name, error,
                       CaptureStackTrace());
    }
}

void LoadABItem::ReleaseO(const Ref<EngineObject>& obj) {
    const auto found = std::ranges::find_if(_abContents, [&](const auto& entry) { return entry.second == obj; });
    if (found != _abContents.end())
        _abContents.erase(found);
}

void LoadABItem::Dispose() {
    const Ref self(this);
    _getTObjDataTasks.clear();
    // Whoever else holds the bundle gets the same objects from it, and may be using them: they then go when the bundle
    // is unloaded.
    const bool isLastHolder = _item && _item->refCount() <= 1;
    // An item upgraded from its bare bundle hands out objects of that bundle itself, which stay in the cache.
    const Ref<EngineObject> itemsObject = _item ? _item->res() : nullptr;
    const BaseContent::Objects itemsObjects =
        _item ? _item->ress().value_or(BaseContent::Objects()) : BaseContent::Objects();
    const OrderedMap<std::string, Ref<EngineObject>> remembered = std::exchange(_abContents, {});
    LoadObjItem::Dispose();
    if (isLastHolder)
        for (const auto& [name, asset] : remembered)
            if (asset != itemsObject && !Contains(itemsObjects, asset))
                DestroyImmediate(asset);
}

void LoadABItem::DisposeInner() {
    // The asset loads see that they were stopped by the disposal, and so do not answer.
    _ab = nullptr;
    for (const Ref<Task>& task : std::exchange(_assetLoads, {}))
        task->Stop();
}

} // namespace Vesk
