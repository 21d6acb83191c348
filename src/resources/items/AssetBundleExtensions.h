#pragma once

#include "platform/assets/Bundle.h"

namespace Vesk {

/// Finds a bundle's main asset: the one of a given name or, without a name, the one that the bundle lists last.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") AssetBundleExtensions {
public:
    /// Falls back to the last asset when none has the name. None for a bundle without assets.
    static Ref<EngineObject> GetMainAsset(const Ref<Bundle>& bundle, const std::string& mainAssetName = {});
    /// Does not fall back. No request for a bundle without assets, when no name is given.
    static Ref<AssetRequest> GetMainAssetAsync(const Ref<Bundle>& bundle, const std::string& mainAssetName = {});
    /// For the routine of a load that is stopped while a bundle opens: nobody else would ever close the bundle.
    NO_SCRIPT static void CloseWhenOpened(const Ref<BundleRequest>& opening);
};

} // namespace Vesk
