#pragma once

#include "platform/assets/Bundle.h"

namespace Vesk {

/// The assets that need no download and no dependency list: those of the package's "builtin.ab", which also holds the
/// scenes that the program starts with, and those that the platform makes in code.
class SCRIPT_CLASS("Stage") Resources {
public:
    static constexpr std::string_view BundleName = "builtin.ab";

    /// By a name as a bundle takes it; none when there is no such asset.
    static Ref<EngineObject> Load(const std::string& path, const TypeRef& type = nullptr);
    template <class T>
    NO_SCRIPT static Ref<T> Load(const std::string& path) {
        return As<T>(Load(path, &TypeOf<T>()));
    }
    static Ref<AssetRequest> LoadAsync(std::string path);

    /// The assets of that name or in that folder, each followed by its sub-assets.
    static std::vector<Ref<EngineObject>> LoadAll(const std::string& path);

    /// Destroys an asset, which can be loaded again. A scene object or component is left alone.
    static void UnloadAsset(const Ref<EngineObject>& asset);

    /// Destroys, early in the next frame, the loaded assets that nothing holds any more.
    static Ref<AsyncOperation> UnloadUnusedAssets();

    /// Opened on first use; none when the package has no such file.
    NO_SCRIPT static Ref<Bundle> BuiltinBundle();
};

/// A resource that is made in code, on first use and again after it was destroyed. Define one at namespace scope;
/// content refers to it as "builtin.ab:name".
class BuiltinResource {
public:
    BuiltinResource(std::string name, Ref<EngineObject> (*make)());

    Ref<EngineObject> Get() const;

private:
    std::string _name;
    Ref<EngineObject> (*_make)();
    mutable Ref<EngineObject> _asset;
};

} // namespace Vesk
