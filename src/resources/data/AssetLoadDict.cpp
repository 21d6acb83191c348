/*
 * Loads a template, files the assets of its list under their names and keeps the loaded item until
 * Destroy. The stored path doubles as the sign that a load is under way: Load sets it, OnLoaded
 * clears it, and Destroy cancels only while it is set.
 */
#include "resources/data/AssetLoadDict.h"

#include "core/logging/ZLogger.h"
#include "platform/assets/Resources.h"
#include "resources/data/AssetList.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

void AssetLoadDict::Load(std::string assetListFilePath, LoadHandle handle, Any param) {
    // Has to run before the new path is stored, since it cancels by the old one.
    Destroy();
    _assetListFilePath = assetListFilePath;
    _onLoadHandle = std::move(handle);
    ResManager::Instance()->LoadRes(
        LoadParam::DirectNoCacheLoadParam(assetListFilePath, {this, &AssetLoadDict::OnLoaded}, param));
}

Ref<EngineObject> AssetLoadDict::GetAsset(const std::string& name) const {
    const auto* asset = FindValue(_assetDict, name);
    return asset ? *asset : nullptr;
}

void AssetLoadDict::DestroyAsset(const std::string& name) {
    // An unknown name gives an empty node, and nothing is unloaded.
    if (const auto entry = _assetDict.extract(name))
        Resources::UnloadAsset(entry.mapped());
}

void AssetLoadDict::Destroy() {
    if (!_assetListFilePath.empty())
        ResManager::Instance()->CancelLoadRes(std::exchange(_assetListFilePath, ""), {this, &AssetLoadDict::OnLoaded});
    _onLoadHandle = nullptr;
    for (const auto& [name, asset] : std::exchange(_assetDict, {}))
        Resources::UnloadAsset(asset);
    // A request of another caller may have been merged into the load, and hold the same item, cached.
    if (const auto item = std::exchange(_item, nullptr)) {
        item->ReleaseRef();
        item->DestroyIfAbandoned();
    }
}

void AssetLoadDict::OnLoaded(const LoadResult& result) {
    _item = result.item;
    // Tells only that the template has loaded: one without an AssetList is logged, yet still
    // reported as a success with no assets.
    const bool success = _item && _item->res();
    if (success)
        TakeAssets(_item->res());
    // Cleared after TakeAssets, whose errors name the path, but before the handler, which may call
    // Load again.
    _assetListFilePath.clear();
    if (const auto handle = std::exchange(_onLoadHandle, {}))
        handle(success, result.param);
}

void AssetLoadDict::TakeAssets(const Ref<EngineObject>& carrier) {
    const auto object = As<SceneObject>(carrier);
    const auto assets = object ? object->GetComponent<AssetList>() : nullptr;
    if (!assets)
        return ZLogger::Error("{0} has no AssetList", _assetListFilePath);
    for (size_t index = 0; index < assets->list.size(); ++index) {
        // The list {A, null, B} yields A and B and an error for index 1. Of two assets with one
        // name, the later stays.
        if (const Ref<EngineObject>& asset = assets->list[index])
            _assetDict[asset->name()] = asset;
        else
            ZLogger::Error("{0} AssetList idx:{1} is null!", _assetListFilePath, index);
    }
}

} // namespace Vesk
