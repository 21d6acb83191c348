/*
 * Opens one bundle at a time, hands out the bytes of its modules and remembers each asset it took
 * them from, so that it can be unloaded later. The build option "scramble" and GetBytes apply the
 * same XOR with the same key, once to scramble and once to undo it. A marker entry in the bundle
 * tells the reader whether to do so.
 */
#include "resources/code/ModuleBundle.h"

#include "platform/assets/AssetFormat.h"
#include "platform/assets/Resources.h"
#include "platform/io/Json.h"
#include "resources/data/XorCode.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

namespace {

constexpr std::string_view ScrambleMarker = "de";

void Scramble(BundleFile& bundle, const Json& isOn) {
    if (!isOn.AsBool())
        return;
    for (BundleEntry& entry : bundle.entries)
        if (!AssetFormat::Of(entry))
            entry.data = XorCode::XorCodeFunc(std::move(entry.data), XorCode::Key());
    // Added after the loop, so the marker itself is not scrambled; OnOpened looks for it by name.
    bundle.entries.push_back({std::string(ScrambleMarker)});
}

const BundleOption scrambleOption("scramble", Scramble);

} // namespace

void ModuleBundle::Open(const std::string& resPath, Action onLoaded) {
    _onLoaded = std::move(onLoaded);
    _isReleased = false;
    // A load under way is shared: after Open, ReleaseAll and Open again, one load runs and only
    // the last callback is called.
    if (!std::exchange(_isOpening, true))
        ResManager::Instance()->SimLoadAB(resPath, {this, &ModuleBundle::OnOpened});
}

void ModuleBundle::OnOpened(Ref<EngineObject> asset) {
    _isOpening = false;
    // Released while it opened, and not asked for again: nobody would close it before the next release.
    if (std::exchange(_isReleased, false)) {
        if (const Ref<Bundle> late = As<Bundle>(asset))
            late->Unload(true);
        return;
    }
    if (const auto previous = std::exchange(_bundle, As<Bundle>(asset)))
        previous->Unload(false);
    _isScrambled = _bundle && _bundle->Contains(ScrambleMarker);
    // Emptied before the call, so that a callback which calls Open again does not lose its new
    // callback.
    if (const auto onLoaded = std::exchange(_onLoaded, {}))
        onLoaded();
}

std::optional<Bytes> ModuleBundle::GetBytes(const std::string& module) {
    const auto asset = _bundle ? _bundle->LoadAsset<TextAsset>(module) : nullptr;
    if (!asset)
        return std::nullopt;
    // A module read twice is listed twice, and each Release takes out one entry.
    _used.push_back(asset);
    return _isScrambled ? XorCode::XorCodeFunc(asset->bytes(), XorCode::Key()) : asset->bytes();
}

void ModuleBundle::Release(const std::string& module) {
    const auto found =
        std::find_if(_used.begin(), _used.end(), [&](const auto& asset) { return asset->name() == module; });
    if (found == _used.end())
        return;
    Resources::UnloadAsset(*found);
    _used.erase(found);
}

void ModuleBundle::ReleaseUsed() {
    for (const auto& asset : std::exchange(_used, {}))
        Resources::UnloadAsset(asset);
}

void ModuleBundle::ReleaseAll() {
    _onLoaded = nullptr;
    // Set only while a load is pending; otherwise the flag would make OnOpened discard the bundle
    // of a later load.
    _isReleased = _isOpening;
    ReleaseUsed();
    if (const auto bundle = std::exchange(_bundle, nullptr))
        bundle->Unload(true);
}

} // namespace Vesk
