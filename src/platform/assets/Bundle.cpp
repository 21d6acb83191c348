/*
 * Opens bundles and turns their entries into assets when they are first asked for. Names lead
 * through `_byName` to entry indices, LoadEntries fills the slots of `_loaded` at the same
 * indices, and references inside the content come back through Resolve, which may load from other
 * bundles in turn. Unloading either destroys the assets or moves them to `orphans`. The open
 * bundles, the orphans and the state of a verification are shared by all bundles without a lock;
 * the workers only read and parse files.
 */
#include "platform/assets/Bundle.h"

#include "platform/assets/AssetFormat.h"
#include "platform/assets/ContentReader.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/io/File.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/FrameHook.h"
#include "platform/tasks/Workers.h"

#include <algorithm>

namespace Vesk {
namespace {

std::vector<Ref<Bundle>> openBundles;
/// Assets that their bundle no longer hands out. They are kept so that `DestroyUnusedAssets` can still find them.
std::vector<Ref<EngineObject>> orphans;
/// Set while bundles are being verified: who refers to whom.
OrderedMap<std::string, std::vector<std::string>>* references = nullptr;
/// Set with it: the bundles that are being verified together.
std::span<const Ref<Bundle>> verified;

void UnloadEverything() {
    // The list is a copy, so each Unload can take its bundle out of `openBundles` during the loop.
    for (const Ref<Bundle>& bundle : Bundle::GetAllLoadedBundles())
        bundle->Unload(true);
    std::ranges::for_each(std::exchange(orphans, {}), DestroyImmediate);
}

const FrameHook quitHook(FramePhase::Quit, UnloadEverything);

bool IsScene(const BundleEntry& entry) {
    return entry.Extension() == ".scene";
}

// The callback runs inside the try, so a failure to read or to parse is logged and gives null just
// like a failure to open.
template <class F>
Ref<Bundle> OpenOrLog(std::string_view source, F read) {
    try {
        return Bundle::Open(read());
    } catch (const std::exception& error) {
        Console::LogError(Format("Could not open the bundle {0}: {1}", source, error));
        return nullptr;
    }
}

// Polls the worker without blocking, and opens the bundle in Advance, so that `openBundles` is not
// touched on the worker.
class WorkerBundleRequest final : public BundleRequest {
public:
    WorkerBundleRequest(std::string source, std::future<BundleFile> file)
        : _source(std::move(source)), _file(std::move(file)) {
        Begin();
    }

private:
    bool Advance() override {
        _progress = 0.5f;
        if (!IsReady(_file))
            return false;
        // `get` throws again what the worker threw, and OpenOrLog logs it.
        _bundle = OpenOrLog(_source, [this] { return _file.get(); });
        return true;
    }

    std::string _source;
    std::future<BundleFile> _file;
};

/// A template is also in use when only one of its parts is held. Its own fields count as holders, so one that refers
/// to itself stays until it is destroyed.
bool IsUnused(const EngineObject& asset) {
    const auto* object = dynamic_cast<const SceneObject*>(&asset);
    const auto hasOnlyItsObject = [&](const Ref<Component>& component) {
        // The transform may have two holders and any other component one; a further holder means
        // that something outside uses the part.
        return component->HolderCount() == (component == object->transform() ? 2 : 1);
    };
    const auto hasOnlyItsParent = [](const Ref<SceneObject>& child) { return IsUnused(*child); };
    // The one holder allowed is the list that the asset was found in, or the parent in the case of
    // a child.
    return asset.HolderCount() == 1 && (!object || (std::ranges::all_of(object->components(), hasOnlyItsObject) &&
                                                    std::ranges::all_of(object->children(), hasOnlyItsParent)));
}

// Entries that have become null are dropped first, so the list does not keep growing with them.
void Abandon(std::vector<Ref<EngineObject>> assets) {
    std::erase(orphans, nullptr);
    std::ranges::move(assets, std::back_inserter(orphans));
}

} // namespace

AssetRequest::AssetRequest(Delegate<Assets()> load) : _load(std::move(load)) {
    Begin();
}

bool AssetRequest::Advance() {
    // The function is moved out before it is called, so what it captured is released as soon as
    // the load is over.
    _assets = std::exchange(_load, {})();
    std::erase(_assets, nullptr);
    return true;
}

// `_loaded` gets one slot for each entry, scenes included, so one index serves both lists.
Bundle::Bundle(BundleFile file) : _file(std::move(file)), _loaded(_file.entries.size()) {
    setName(_file.name);
    for (size_t i = 0; i < _file.entries.size(); ++i) {
        const BundleEntry& entry = _file.entries[i];
        if (IsScene(entry))
            continue;
        _assetIndices.push_back(i);
        const std::string_view path = entry.path;
        // An entry "ui/icon.png" is also found as "ui/icon", by its file name and by its bare
        // name. Several entries can share a name, so each name has a list.
        for (const auto name :
             {path, path.substr(0, path.size() - entry.Extension().size()), entry.FileName(), entry.BareName()})
            if (std::vector<size_t>& indices = _byName[name]; indices.empty() || indices.back() != i)
                indices.push_back(i);
    }
}

Ref<Bundle> Bundle::LoadFromFile(const std::string& path) {
    return OpenOrLog(path, [&] { return BundleFile::Parse(ReadFile(path)); });
}

Ref<Bundle> Bundle::LoadFromMemory(ByteView bytes) {
    return OpenOrLog("in memory", [&] { return BundleFile::Parse(bytes); });
}

Ref<BundleRequest> Bundle::LoadFromFileAsync(std::string path) {
    return New<WorkerBundleRequest>(path, Workers::Run([path] { return BundleFile::Parse(ReadFile(path)); }));
}

Ref<BundleRequest> Bundle::LoadFromMemoryAsync(Bytes bytes) {
    // The bytes move into the worker's function, which keeps them alive until they are parsed.
    auto file = Workers::Run([bytes = std::move(bytes)] { return BundleFile::Parse(bytes); });
    return New<WorkerBundleRequest>("in memory", std::move(file));
}

Ref<Bundle> Bundle::Open(BundleFile file) {
    // New bundles go to the back, and Resolve counts on that order to find the newest one of a
    // name. A name that is already open is not refused.
    return openBundles.emplace_back(Ref<Bundle>::Adopt(new Bundle(std::move(file))));
}

std::vector<Ref<Bundle>> Bundle::GetAllLoadedBundles() {
    return openBundles;
}

std::vector<std::string> Bundle::GetAllAssetNames() const {
    EnsureAlive();
    std::vector<std::string> names;
    names.reserve(_assetIndices.size());
    for (const size_t index : _assetIndices)
        names.push_back(_file.entries[index].path);
    return names;
}

std::vector<std::string> Bundle::GetAllScenePaths() const {
    EnsureAlive();
    std::vector<std::string> paths;
    for (const BundleEntry& entry : _file.entries)
        if (IsScene(entry))
            paths.push_back(entry.path);
    return paths;
}

bool Bundle::Contains(std::string_view name) const {
    return !EntriesNamed(name).empty();
}

// An entry whose main asset has the type wins over a sub-asset that fits, even when the
// sub-asset's entry comes first. Without such an entry the first fitting sub-asset is returned, or
// null when nothing fits.
Ref<EngineObject> Bundle::LoadAsset(std::string_view name, const TypeRef& type) {
    Ref<EngineObject> subAsset;
    for (const size_t index : EntriesNamed(name)) {
        const std::vector<Ref<EngineObject>> found = LoadEntries({&index, 1}, type);
        // LoadEntries keeps the order of the slot, so the main asset can only be at the front. An
        // entry that failed to load gives an empty list, and its empty slot is then not read.
        if (!found.empty() && found.front() == _loaded[index].objects.front())
            return found.front();
        if (!found.empty() && !subAsset)
            subAsset = found.front();
    }
    return subAsset;
}

std::vector<Ref<EngineObject>> Bundle::LoadAssetWithSubAssets(std::string_view name, const TypeRef& type) {
    return LoadEntries(EntriesNamed(name), type);
}

std::vector<Ref<EngineObject>> Bundle::LoadAllAssets(const TypeRef& type) {
    EnsureAlive();
    return LoadEntries(_assetIndices, type);
}

Ref<AssetRequest> Bundle::LoadAssetAsync(std::string name, TypeRef type) {
    EnsureAlive();
    // The load runs later, when the bundle may be gone. The null that this gives is erased by
    // AssetRequest::Advance, so the request ends with no assets.
    return New<AssetRequest>([self = Ref(this), name = std::move(name), type = std::move(type)] {
        return AssetRequest::Assets{self ? self->LoadAsset(name, type) : nullptr};
    });
}

Ref<AssetRequest> Bundle::LoadAllAssetsAsync(TypeRef type) {
    EnsureAlive();
    return New<AssetRequest>([self = Ref(this), type = std::move(type)] {
        return self ? self->LoadAllAssets(type) : AssetRequest::Assets();
    });
}

// A second call does nothing. Embedded assets share the slots with the visible ones, so they are
// destroyed or orphaned along with them.
void Bundle::Unload(bool unloadAllLoadedObjects) {
    if (IsDestroyed())
        return;
    // LoadEntry and BuildScene hold references into the entries and slots that are cleared below,
    // and a load can run other code that calls this.
    if (_loadDepth > 0)
        throw Error(Format("{0} cannot be unloaded from inside one of its own loads", name()));
    Bury();
    RemoveFirst(openBundles, Ref(this));
    _byName.clear();
    _file = {};

    std::vector<Ref<EngineObject>> assets;
    // The slots are emptied before anything is destroyed, so code that runs during the destruction
    // finds no half-cleared list.
    for (Loaded& loaded : std::exchange(_loaded, {}))
        std::ranges::move(loaded.objects, std::back_inserter(assets));
    if (unloadAllLoadedObjects)
        std::ranges::for_each(assets, DestroyImmediate);
    else
        Abandon(std::move(assets));
}

// Takes the first entry that matches in either way, so an earlier bare name wins over a later full
// path.
std::string Bundle::FindScene(std::string_view name) const {
    for (const BundleEntry& entry : _file.entries)
        if (IsScene(entry) && (entry.path == name || entry.BareName() == name))
            return entry.path;
    return {};
}

// Nothing is kept in `_loaded`: each call builds new objects, which are the caller's to destroy.
std::vector<Ref<SceneObject>> Bundle::BuildScene(std::string_view name) {
    const auto entry = std::ranges::find(_file.entries, FindScene(name), &BundleEntry::path);
    if (entry == _file.entries.end())
        throw ContentError(Format("{0} has no scene \"{1}\"", _file.name, name));
    const ScopeExit endLoad = BeginLoad();
    std::vector<Ref<SceneObject>> roots;
    ReadEntry(*entry, [&](ContentReader& reader) {
        roots = reader.BuildScene(reader.Parse(AsText(entry->data)));
        reader.Finish();
    });
    return roots;
}

// Loads every asset and builds every scene once, while `references` makes Resolve and LoadEntry
// throw where they would otherwise give null or log. The result lists, under each bundle's name,
// the other bundles that it refers to. Assets that are loaded already are not read again, so their
// references are not collected.
OrderedMap<std::string, std::vector<std::string>> Bundle::Verify(std::span<const Ref<Bundle>> bundles) {
    OrderedMap<std::string, std::vector<std::string>> found;
    references = &found;
    verified = bundles;
    // Needed also when a load throws, since `references` would otherwise go on pointing at the
    // local map.
    const ScopeExit stopCollecting([] {
        references = nullptr;
        verified = {};
    });
    for (const Ref<Bundle>& bundle : bundles) {
        bundle->LoadAllAssets();
        for (const std::string& path : bundle->GetAllScenePaths())
            std::ranges::for_each(bundle->BuildScene(path), DestroyImmediate);
    }
    return found;
}

void Bundle::DestroyUnusedAssets() {
    // Null entries do not stand in the way, but one part in use keeps the whole group. A slot
    // whose assets are destroyed keeps its nulls, by which LoadEntries knows to load it again. An
    // asset that is held only by one destroyed later in this pass may stay until the next call.
    const auto destroyUnused = [](std::span<const Ref<EngineObject>> assets) {
        if (std::ranges::all_of(assets, [](const auto& asset) { return !asset || IsUnused(*asset); }))
            std::ranges::for_each(assets, DestroyImmediate);
    };
    // An asset and its parts go together: loading it afresh would give the parts that are still held a twin.
    for (const Ref<Bundle>& bundle : GetAllLoadedBundles())
        for (const Loaded& loaded : bundle->_loaded)
            destroyUnused(std::span(loaded.objects).first(loaded.visibleCount));
    // Orphans are judged one by one, since no bundle will load them again under the same slot.
    for (size_t i = 0; i < orphans.size(); ++i)
        destroyUnused({&orphans[i], 1});
    std::erase(orphans, nullptr);
}

// The span points into `_byName` and is good only until the bundle is unloaded.
std::span<const size_t> Bundle::EntriesNamed(std::string_view name) const {
    EnsureAlive();
    const std::vector<size_t>* indices = FindValue(_byName, name);
    return indices ? std::span(*indices) : std::span<const size_t>();
}

std::vector<Ref<EngineObject>> Bundle::LoadEntries(std::span<const size_t> indices, const TypeRef& type) {
    std::vector<Ref<EngineObject>> assets;
    for (const size_t index : indices) {
        const Loaded& loaded = _loaded[index];
        // Empty means never loaded or failed, so a failed entry is tried again at each request; a
        // null front means that the main asset was destroyed. An entry that is still loading is
        // already listed here, which ends a circle of references.
        if (loaded.objects.empty() || !loaded.objects.front())
            LoadEntry(index);
        // `loaded` refers to the slot itself and so sees what LoadEntry has just put there.
        // Embedded assets lie behind `visibleCount` and are not handed out.
        for (const Ref<EngineObject>& asset : std::span(loaded.objects).first(loaded.visibleCount))
            if (asset && (!type || IsInstanceOf(*asset, *type)))
                assets.push_back(asset);
    }
    return assets;
}

void Bundle::LoadEntry(size_t index) {
    const BundleEntry& entry = _file.entries[index];
    Loaded& loaded = _loaded[index];
    const ScopeExit endLoad = BeginLoad();
    // Parts may have outlived the destroyed main asset. As orphans they can still be found and
    // destroyed after the slot is filled anew.
    if (!loaded.objects.empty())
        Abandon(std::exchange(loaded, {}).objects);
    try {
        ReadEntry(entry, [&](ContentReader& reader) {
            const AssetFormat* format = AssetFormat::Of(entry);
            const Ref<EngineObject> asset =
                format && format->load ? format->load(entry, reader) : New<TextAsset>(entry.data);
            if (asset->name().empty())
                asset->setName(std::string(entry.BareName()));
            if (!entry.meta.empty())
                reader.Describe(asset, reader.Parse(entry.meta));

            // Listed before its fields are filled, so that an asset that they lead to can refer back to it.
            loaded.objects = {asset};
            std::ranges::copy(reader.subAssets, std::back_inserter(loaded.objects));
            // Taken before the embedded assets are added: a main asset with two sub-assets and
            // three embedded ones gives a count of 3 in a list of 6.
            loaded.visibleCount = loaded.objects.size();
            reader.Finish();
            std::ranges::copy(reader.embeddedAssets, std::back_inserter(loaded.objects));
        });
    } catch (const ContentError& error) {
        // Resets the slot before destroying what was listed, so a half-filled asset is not handed
        // out later.
        std::ranges::for_each(std::exchange(loaded, {}).objects, DestroyImmediate);
        // Verification must fail as a whole, while a running program goes on without the asset.
        if (references)
            throw;
        Console::LogError(error.what());
    }
}

// Runs `read` with a reader whose references lead to Resolve, and turns any standard exception
// into a ContentError that names the place.
template <class F>
void Bundle::ReadEntry(const BundleEntry& entry, F read) {
    ContentReader reader([this](const std::string& reference) { return Resolve(reference); });
    try {
        read(reader);
    } catch (const ContentError&) {
        // Already names its place, perhaps in another entry that was being loaded from here, so it
        // is not wrapped again.
        throw;
    } catch (const std::exception& error) {
        const std::string place = reader.place().empty() ? "" : ", at " + reader.place();
        // For the bundle "ui", the entry "menu.txt" and the place "a.b", the message begins
        // "ui/menu.txt, at a.b: ".
        throw ContentError(Format("{0}/{1}{2}: {3}", name(), entry.path, place, error));
    }
}

/// A reference is "[bundle:]asset[#sub-asset]".
Ref<EngineObject> Bundle::Resolve(const std::string& reference) {
    // "ui:icons#star" gives the bundle "ui", the asset "icons" and the part "star"; "icons#star"
    // looks in this bundle.
    const size_t colon = reference.find(':');
    const size_t hash = reference.find('#');
    const std::string bundleName = colon == reference.npos ? name() : reference.substr(0, colon);
    const std::string assetName =
        reference.substr(0, hash).substr(colon == reference.npos || colon > hash ? 0 : colon + 1);

    const auto newest = std::find_if(openBundles.rbegin(), openBundles.rend(),
                                     [&](const Ref<Bundle>& bundle) { return bundle->name() == bundleName; });
    // A bundle's own name means the bundle itself, even when a newer one of that name is open.
    Bundle* bundle = bundleName == name() ? this : newest == openBundles.rend() ? nullptr : newest->get();
    const auto find = [&](Bundle* in) {
        // Loads the asset if need be, so resolving can nest through several bundles. Resources are
        // asked only when their bundle is named and has no answer of its own.
        std::vector<Ref<EngineObject>> found = in ? in->LoadAssetWithSubAssets(assetName) : AssetRequest::Assets();
        if (found.empty() && bundleName == Resources::BundleName)
            found = Resources::LoadAll(assetName);
        if (hash != reference.npos && !found.empty()) {
            // The main asset comes first and is not a part, so it must not match even if it has
            // the part's name.
            found.erase(found.begin());
            std::erase_if(found, [&](const auto& part) { return part->name() != reference.substr(hash + 1); });
        }
        return found;
    };
    const std::vector<Ref<EngineObject>> found = find(bundle);

    // Outside a verification a missing asset resolves to null without an error.
    if (references && found.empty())
        throw DataError(Format("there is no asset \"{0}\"", reference));
    // The variants of a bundle share its name, and a client has whichever its device takes open under it: a reference
    // that only one of them answers leads nowhere on the others. A bundle that has variants of its own goes with those
    // of the same level, "T.hd" with "B.hd", so its references are left to that pairing.
    const auto hasVariants = [&] {
        // The count takes in this bundle itself, hence more than one.
        return std::ranges::count_if(verified, [&](const Ref<Bundle>& each) { return each->name() == name(); }) > 1;
    };
    if (references && bundle != this && !hasVariants())
        for (const Ref<Bundle>& variant : verified)
            if (variant.get() != bundle && variant->name() == bundleName && find(variant.get()).empty())
                throw DataError(Format("there is no asset \"{0}\" in every bundle named {1}, and a client has only the "
                                       "one of its device's variant open under that name",
                                       reference, bundleName));
    // Each bundle is noted once, and neither the bundle itself nor the resources count as
    // something it refers to.
    if (references && bundle != this && bundleName != Resources::BundleName &&
        !Vesk::Contains((*references)[name()], bundleName))
        (*references)[name()].push_back(bundleName);
    return found.empty() ? nullptr : found.front();
}

} // namespace Vesk
