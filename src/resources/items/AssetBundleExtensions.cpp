/*
 * Picks a bundle's main asset, at once or by request, and closes bundles whose opening nobody
 * waits for any more.
 */
#include "resources/items/AssetBundleExtensions.h"

namespace Vesk {

Ref<EngineObject> AssetBundleExtensions::GetMainAsset(const Ref<Bundle>& bundle, const std::string& mainAssetName) {
    if (!mainAssetName.empty())
        if (Ref<EngineObject> asset = bundle->LoadAsset(mainAssetName))
            return asset;
    const std::vector<std::string> names = bundle->GetAllAssetNames();
    // Of the names a, b and c, this loads c.
    return names.empty() ? nullptr : bundle->LoadAsset(names.back());
}

Ref<AssetRequest> AssetBundleExtensions::GetMainAssetAsync(const Ref<Bundle>& bundle,
                                                           const std::string& mainAssetName) {
    // A name that matches nothing still yields a request, so the caller has to check what it
    // brought.
    if (!mainAssetName.empty())
        return bundle->LoadAssetAsync(mainAssetName);
    const std::vector<std::string> names = bundle->GetAllAssetNames();
    return names.empty() ? nullptr : bundle->LoadAssetAsync(names.back());
}

void AssetBundleExtensions::CloseWhenOpened(const Ref<BundleRequest>& opening) {
    const auto close = [](const Ref<AsyncOperation>& operation) {
        // A request that failed to open has no bundle to close.
        if (const Ref<Bundle> bundle = As<BundleRequest>(operation)->bundle())
            bundle->Unload(true);
    };
    // A finished request is closed here and now; otherwise the closing waits for its completion.
    if (opening->isDone())
        close(opening);
    else
        opening->completed += close;
}

} // namespace Vesk
