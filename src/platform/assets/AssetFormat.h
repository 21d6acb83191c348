#pragma once

#include "platform/assets/BundleFile.h"
#include "platform/scene/EngineObject.h"

namespace Vesk {

class ContentReader;
class Json;

/// Turns source files of one extension into assets. Define one at namespace scope, beside the asset's class:
/// `const AssetFormat format(".png", LoadTexture);`. A file that no format claims becomes a TextAsset.
class AssetFormat {
public:
    /// Makes the asset, or throws. The bundle then names it and fills its stored fields from the ".meta" file.
    using Load = Ref<EngineObject> (*)(const BundleEntry& entry, ContentReader& reader);
    /// Runs in the packer, and may replace the entry's data and path with something that is quicker to load.
    using Bake = void (*)(BundleEntry& entry);

    AssetFormat(std::string_view extension, Load load, Bake bake = nullptr);

    /// Null when no format claims the entry.
    static const AssetFormat* Of(const BundleEntry& entry);

    const Load load;
    const Bake bake;
};

/// A key of a bundle's "bundle.json" that has the packer rework the whole bundle, once it has been checked. Define one
/// at namespace scope.
class BundleOption {
public:
    using Apply = void (*)(BundleFile& bundle, const Json& value);

    BundleOption(std::string_view key, Apply apply);

    /// Null for an unknown key.
    static Apply Find(std::string_view key);
};

} // namespace Vesk
