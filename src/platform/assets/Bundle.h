#pragma once

#include "platform/assets/BundleFile.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

class Bundle;
class ContentReader;

/// A bundle that is being read and checked off the frame.
class SCRIPT_CLASS("Stage") BundleRequest : public AsyncOperation {
public:
    /// None until the request is done, and when the bundle could not be opened.
    PROPERTY Ref<Bundle> bundle() const { return _bundle; }

protected:
    BundleRequest() = default;

    Ref<Bundle> _bundle;
};

/// Assets that are loaded early in the next frame.
class SCRIPT_CLASS("Stage") AssetRequest final : public AsyncOperation {
public:
    using Assets = std::vector<Ref<EngineObject>>;

    NO_SCRIPT explicit AssetRequest(Delegate<Assets()> load);

    /// The first of `allAssets`, or none.
    PROPERTY Ref<EngineObject> asset() const { return _assets.empty() ? nullptr : _assets.front(); }
    PROPERTY const Assets& allAssets() const { return _assets; }

private:
    bool Advance() override;

    Delegate<Assets()> _load;
    Assets _assets;
};

/// An open bundle of named assets and scenes. It stays open until it is unloaded, and then counts as destroyed.
///
/// An asset is found by its path in the bundle or its file name, each with or without its extension. Loading it twice
/// gives the same object, unless that was destroyed in between. What cannot be loaded is logged, and gives none.
class SCRIPT_CLASS("Stage") Bundle final : public EngineObject {
public:
    /// A missing or damaged bundle is logged, and opens as none. One file may be open several times.
    static Ref<Bundle> LoadFromFile(const std::string& path);
    static Ref<Bundle> LoadFromMemory(ByteView bytes);
    static Ref<BundleRequest> LoadFromFileAsync(std::string path);
    static Ref<BundleRequest> LoadFromMemoryAsync(Bytes bytes);
    NO_SCRIPT static Ref<Bundle> Open(BundleFile file);

    /// In the order of opening.
    static std::vector<Ref<Bundle>> GetAllLoadedBundles();

    /// Paths in the bundle, in the packer's order.
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;
    bool Contains(std::string_view name) const;

    /// With a class, the first asset of that name that is one, or else the first such sub-asset.
    Ref<EngineObject> LoadAsset(std::string_view name, const TypeRef& type = nullptr);
    template <class T>
    NO_SCRIPT Ref<T> LoadAsset(std::string_view name) {
        return As<T>(LoadAsset(name, &TypeOf<T>()));
    }
    /// In these lists each asset is followed by its sub-assets.
    std::vector<Ref<EngineObject>> LoadAssetWithSubAssets(std::string_view name, const TypeRef& type = nullptr);
    std::vector<Ref<EngineObject>> LoadAllAssets(const TypeRef& type = nullptr);

    /// A bundle that is unloaded before the request is done gives nothing.
    Ref<AssetRequest> LoadAssetAsync(std::string name, TypeRef type = nullptr);
    Ref<AssetRequest> LoadAllAssetsAsync(TypeRef type = nullptr);

    /// Closes the bundle. Without `unloadAllLoadedObjects`, the assets that came from it live on.
    void Unload(bool unloadAllLoadedObjects);

    /// The dormant roots of a scene, by name or path. Throws ContentError.
    NO_SCRIPT std::vector<Ref<SceneObject>> BuildScene(std::string_view name);
    /// The path of that scene; empty when there is none.
    NO_SCRIPT std::string FindScene(std::string_view name) const;

    /// Loads everything in every one of these bundles, as the packer does to check them. Throws ContentError at the
    /// first mistake, a reference that leads nowhere included. Gives, by bundle, the other bundles that it refers to.
    NO_SCRIPT static OrderedMap<std::string, std::vector<std::string>> Verify(std::span<const Ref<Bundle>> bundles);

    /// Destroys the loaded assets that nothing but their bundle, open or not, holds any more.
    NO_SCRIPT static void DestroyUnusedAssets();

private:
    /// What one entry has become: the asset, then its sub-assets, then those spelt out in its fields.
    struct Loaded {
        std::vector<Ref<EngineObject>> objects;
        size_t visibleCount = 0;
    };

    explicit Bundle(BundleFile file);

    void DestroyNow() override { Unload(false); }

    auto BeginLoad() {
        ++_loadDepth;
        return ScopeExit([this] { --_loadDepth; });
    }

    std::span<const size_t> EntriesNamed(std::string_view name) const;
    std::vector<Ref<EngineObject>> LoadEntries(std::span<const size_t> indices, const TypeRef& type);
    void LoadEntry(size_t index);
    template <class F>
    void ReadEntry(const BundleEntry& entry, F read);
    Ref<EngineObject> Resolve(const std::string& reference);

    int _loadDepth = 0;
    BundleFile _file;
    std::vector<Loaded> _loaded;
    std::vector<size_t> _assetIndices;
    std::unordered_map<std::string_view, std::vector<size_t>> _byName;
};

} // namespace Vesk
