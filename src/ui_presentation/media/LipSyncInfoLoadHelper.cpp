/*
 * Shares one loaded file per package among all who ask for it, and reads voice data out of it.
 * Each request gets a handle, and the handles kept in the package's container are the claims on
 * the file: the first request starts the load, later ones join it, and the file is disposed when
 * the last claim goes. Data can be read only after the load callback has marked the container as
 * loaded; until then the getters log a warning and return none.
 */
#include "ui_presentation/media/LipSyncInfoLoadHelper.h"

#include "core/logging/ZLogger.h"
#include "platform/io/Json.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

namespace {

/// Voice name to an array of integers, or none for any other shape.
std::optional<OrderedMap<std::string, std::vector<int>>> ParseIntervals(const std::string& text) {
    const Json json = Json::TryParse(text);
    // An empty object passes and gives an empty map, which counts as parsed; none is kept for a
    // wrong shape.
    if (!json.IsObject())
        return std::nullopt;
    OrderedMap<std::string, std::vector<int>> intervals;
    for (const Json::Member& member : json.AsObject()) {
        // One bad member rejects the whole text: {"a":[0,120],"b":"x"} gives none, although "a" is
        // well formed.
        if (!member.value.IsArray())
            return std::nullopt;
        std::vector<int> times;
        for (const Json& time : member.value.AsArray()) {
            // The range is checked before the cast below, which would otherwise change a value
            // that does not fit an int.
            if (!time.IsInteger() || time.AsInteger() < INT32_MIN || time.AsInteger() > INT32_MAX)
                return std::nullopt;
            times.push_back(static_cast<int>(time.AsInteger()));
        }
        intervals.insert_or_assign(member.name, std::move(times));
    }
    return intervals;
}

} // namespace

// Asks about the package, not about this handle's claim: after Dispose it still gives true while
// another handle keeps the loaded package.
bool LipSyncInfoLoadHandle::IsLoaded() const {
    return LipSyncInfoLoadHelper::Instance()->IsInfoPackageLoaded(packageName);
}

void LipSyncInfoLoadHandle::Dispose() {
    LipSyncInfoLoadHelper::Instance()->UnloadLipSyncInfo(Ref(this), packageName);
}

Ref<LipSyncInfoLoadHelper> LipSyncInfoLoadHelper::Instance() {
    return SharedInstance<LipSyncInfoLoadHelper>();
}

Ref<AggregateFileContainer> LipSyncInfoLoadHelper::Find(const std::string& packageName) const {
    const auto found = _afDic.find(packageName);
    return found == _afDic.end() ? nullptr : found->second;
}

bool LipSyncInfoLoadHelper::IsInfoPackageLoaded(const std::string& packageName) const {
    const Ref<AggregateFileContainer> container = Find(packageName);
    return container && container->isLoaded;
}

// For a loaded package the callback runs before this returns, so it can't rely on the caller
// having the handle yet. While a load is under way it is only stored, and runs when that load
// ends.
Ref<LipSyncInfoLoadHandle> LipSyncInfoLoadHelper::LoadLipSyncInfo(const std::string& packageName, Action onLoaded) {
    const Ref self(this);
    auto handle = New<LipSyncInfoLoadHandle>(packageName);
    if (const Ref<AggregateFileContainer> container = Find(packageName)) {
        if (container->isLoaded && onLoaded)
            onLoaded();
        // The callback may have unloaded the package; a claim on a container that is gone would never be given back.
        if (Find(packageName) == container)
            container->loadCompleteCallbackDic.insert_or_assign(handle, std::move(onLoaded));
        return handle;
    }
    // Tells apart loads of the same package. If load 1 is unloaded and the package is requested
    // again as load 2, the callback of load 1 finds its own file, sees that the container holds
    // another, and leaves load 2 alone.
    const uint64_t load = ++_loads;
    auto container = New<AggregateFileContainer>();
    // Stored even when the callback is empty, because the entry is also the claim that keeps the
    // package.
    container->loadCompleteCallbackDic.insert_or_assign(handle, std::move(onLoaded));
    _afDic.insert_or_assign(packageName, container);
    // The package name is both folder and file name: "abc" gives "abc/abc" after the prefix.
    const std::string path = lipSyncFilePath + Format("{0}/{0}", packageName);
    container->aFile = AggregateFileAssist::Load(
        path, [packageName, load] { LipSyncInfoLoadHelper::Instance()->OnFileLoaded(packageName, load); });
    _loading.insert_or_assign(load, container->aFile);
    return handle;
}

void LipSyncInfoLoadHelper::OnFileLoaded(const std::string& packageName, uint64_t load) {
    const Ref self(this);
    const auto loading = _loading.find(load);
    if (loading == _loading.end())
        return;
    const Ref<AggregateFile> file = loading->second;
    // Removing the entry makes a second report of the same load return early, so the callbacks run
    // once per load.
    _loading.erase(loading);
    const Ref<AggregateFileContainer> container = Find(packageName);
    // A package unloaded while it loaded, and perhaps asked for again since, has another file or none.
    if (!container || container->aFile != file)
        return file->Dispose();
    // Set before the callbacks run, so that they can already read the package's data.
    container->isLoaded = true;
    // Copied out first, since a callback may load or unload this package and so change the
    // dictionary during the loop.
    std::vector<Action> callbacks;
    for (const auto& [handle, callback] : container->loadCompleteCallbackDic)
        if (callback)
            callbacks.push_back(callback);
    // Each user's callback is its own: one that raises is logged, and the others still hear of the load.
    for (const Action& callback : callbacks)
        Guarded(callback);
}

void LipSyncInfoLoadHelper::UnloadLipSyncInfo(const Ref<LipSyncInfoLoadHandle>& handle,
                                              const std::string& packageName) {
    const Ref<AggregateFileContainer> container = Find(packageName);
    // A handle that has already given up its claim erases nothing, so disposing it twice can't
    // take away another user's claim.
    if (!container || !container->loadCompleteCallbackDic.erase(handle))
        return;
    if (!container->loadCompleteCallbackDic.empty())
        return;
    // With two handles, the first Dispose stops above and the second gets here. A later request
    // then finds no container and starts a new load.
    _afDic.erase(packageName);
    container->aFile->Dispose();
}

std::optional<Bytes> LipSyncInfoLoadHelper::GetModelLipSyncInfo(const std::string& packageName,
                                                                const std::string& voiceName) {
    const Ref<AggregateFileContainer> container = Find(packageName);
    if (!container || !container->isLoaded) {
        ZLogger::WarningNoStack("未加载完成：" + packageName);
        return std::nullopt;
    }
    return container->aFile->GetBytes(voiceName);
}

std::optional<std::vector<int>> LipSyncInfoLoadHelper::GetSkeletonLipSyncInfo(const std::string& packageName,
                                                                              const std::string& voiceName) {
    const Ref<AggregateFileContainer> container = Find(packageName);
    if (!container || !container->isLoaded) {
        ZLogger::WarningNoStack("未加载完成：" + packageName);
        return std::nullopt;
    }
    // Parsed on the first request and kept in the container, so it lasts as long as the package. A
    // failure stores nothing, and the next call tries again.
    if (!container->jsonDic) {
        // The intervals of all voices are in one text entry, named after the package itself.
        const std::optional<std::string> text = container->aFile->GetText(packageName);
        if (!text) {
            ZLogger::WarningNoStack("json获取失败: {0}", packageName);
            return std::nullopt;
        }
        container->jsonDic = ParseIntervals(*text);
        if (!container->jsonDic) {
            ZLogger::WarningNoStack("json解析失败: {0}", packageName);
            return std::nullopt;
        }
    }
    const auto found = container->jsonDic->find(voiceName);
    if (found == container->jsonDic->end()) {
        ZLogger::WarningNoStack("{0}找不到{1}：", packageName, voiceName);
        return std::nullopt;
    }
    return found->second;
}

} // namespace Vesk
