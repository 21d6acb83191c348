/*
 * Finds assets by name, first among the resources made in code and then in the builtin bundle.
 * Each BuiltinResource enters itself in a shared table when it is constructed, and makes its asset
 * only when Get is called. The bundle is likewise opened by the first call that needs it.
 */
#include "platform/assets/Resources.h"

#include "platform/device/Application.h"

#include <filesystem>

namespace Vesk {
namespace {

std::unordered_map<std::string, const BuiltinResource*>& MadeInCode() {
    // A local static is made on first use, so it is ready for resources constructed at namespace
    // scope in other source files, whose order is not fixed.
    static std::unordered_map<std::string, const BuiltinResource*> resources;
    return resources;
}

} // namespace

Ref<EngineObject> Resources::Load(const std::string& path, const TypeRef& type) {
    // An asset of the wrong class does not end the search; the bundle may have a fitting one.
    if (const auto* resource = FindValue(MadeInCode(), path))
        if (Ref<EngineObject> asset = (*resource)->Get(); asset && (!type || IsInstanceOf(*asset, *type)))
            return asset;
    const Ref<Bundle> bundle = BuiltinBundle();
    return bundle ? bundle->LoadAsset(path, type) : nullptr;
}

Ref<AssetRequest> Resources::LoadAsync(std::string path) {
    return New<AssetRequest>([path = std::move(path)] { return AssetRequest::Assets{Load(path)}; });
}

std::vector<Ref<EngineObject>> Resources::LoadAll(const std::string& path) {
    if (const auto* resource = FindValue(MadeInCode(), path))
        return {(*resource)->Get()};
    const Ref<Bundle> bundle = BuiltinBundle();
    if (!bundle)
        return {};
    std::vector<Ref<EngineObject>> assets = bundle->LoadAssetWithSubAssets(path);
    // The added slash keeps to whole folder names: "ui" takes in "ui/icon.png" but not
    // "uikit/icon.png".
    for (const std::string& name : bundle->GetAllAssetNames())
        if (path.empty() || name.starts_with(path + '/'))
            std::ranges::move(bundle->LoadAssetWithSubAssets(name), std::back_inserter(assets));
    return assets;
}

void Resources::UnloadAsset(const Ref<EngineObject>& asset) {
    if (!As<SceneObject>(asset) && !As<Component>(asset))
        DestroyImmediate(asset);
}

Ref<AsyncOperation> Resources::UnloadUnusedAssets() {
    return AsyncOperation::Defer(Bundle::DestroyUnusedAssets);
}

Ref<Bundle> Resources::BuiltinBundle() {
    static Ref<Bundle> bundle;
    // Only success is remembered: after a failure the next call looks for the file again.
    if (bundle)
        return bundle;
    if (const std::string path = Application::packagePath() + '/' + std::string(BundleName);
        std::filesystem::is_regular_file(path))
        bundle = Bundle::LoadFromFile(path);
    return bundle;
}

BuiltinResource::BuiltinResource(std::string name, Ref<EngineObject> (*make)()) : _name(std::move(name)), _make(make) {
    // The table keeps a bare pointer and has no removal, so the resource must live as long as
    // lookups happen. A second one of the same name replaces the first.
    MadeInCode()[_name] = this;
}

Ref<EngineObject> BuiltinResource::Get() const {
    if (!_asset) {
        _asset = _make();
        _asset->setName(_name);
    }
    return _asset;
}

} // namespace Vesk
