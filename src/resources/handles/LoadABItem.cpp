#include "resources/handles/LoadABItem.h"

#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/object/StackTrace.h"

namespace Vesk {

Ref<LoadABItem> LoadABItem::Create(std::string path, Success successCallback, Action failCallBack, bool needDict) {
    return Started(new LoadABItem(std::move(path), std::move(successCallback), std::move(failCallBack), needDict));
}

void LoadABItem::OnLoadedSuccess() {
    if (!_success)
        return;
    const std::string path = _path;
    _ab = As<Bundle>(_item->res());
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
        std::erase_if(_assetLoads, [](const Ref<Task>& task) { return !task->isRunning(); });
        _assetLoads.push_back(CoroutineHelper::Instance()->StartCoroutine(LoadAsset(std::move(request))));
    } else if (request.getFinished) {
        request.getFinished(Get(request.name, TypeOfKind(request.ttype)));
    }
}

Routine LoadABItem::LoadAsset(GetTObjData request) {
    const Ref<AssetRequest> load = _ab->LoadAssetAsync(request.name, &TypeOfKind(request.ttype));
    co_await load;
    if (_needDict)
        _abContents[request.name] = load->asset();
    if (request.getFinished)
        request.getFinished(load->asset());
}

void LoadABItem::ReleaseO(const Ref<EngineObject>& obj) {
    const auto found = std::ranges::find_if(_abContents, [&](const auto& entry) { return entry.second == obj; });
    if (found != _abContents.end())
        _abContents.erase(found);
}

void LoadABItem::Dispose() {
    const Ref self(this);
    _getTObjDataTasks.clear();
    LoadObjItem::Dispose();
}

void LoadABItem::DisposeInner() {
    for (const Ref<Task>& task : std::exchange(_assetLoads, {}))
        task->Stop();
    for (const auto& [name, asset] : std::exchange(_abContents, {}))
        DestroyImmediate(asset);
    _ab = nullptr;
}

} // namespace Vesk
