/*
 * Derives two resource settings from the device and keeps the record of installed files in step
 * with what is on disk. The repair reads the installed list at once, then waits for the package's
 * list and compares the two file by file. Changed records go to the version manager, and their
 * bundles leave the cache. A preference carries a request for a full cache clear over to a later
 * call, so the repair and the clearing need not happen in the same run.
 */
#include "app/game/UMainHelper.h"

#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionList.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/device/Preferences.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/object/Text.h"
#include "platform/text/Regex.h"
#include "platform/web/BundleCache.h"
#include "resources/simple/SimpleLoader.h"

namespace Vesk {

namespace {

std::string InstalledListPath() {
    return PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local));
}

/// The resource table of a list's text; empty when there is no text or no resource in it.
GameVersionList::Resources ResourcesOf(std::optional<std::string_view> text) {
    // The parser fills four outputs together; only the resources are kept, and the others exist to
    // satisfy the call.
    Ref<GameMajorVersion> major;
    GameVersionList::Resources resources;
    GameVersionList::Packages packages;
    GameVersionConfigData config;
    GameVersionEntryUtils::LoadVersionsInfoFromStr(text, major, resources, packages, config);
    return resources;
}

// A missing file and a failed read both give no value, so callers treat either as nothing
// installed.
std::optional<std::string> ReadInstalledList() {
    const std::string path = InstalledListPath();
    if (!FileUtils::IsFileExists(path))
        return std::nullopt;
    const auto bytes = FileUtils::ReadBinFromFile(path);
    if (!bytes)
        return std::nullopt;
    return std::string(AsText(*bytes));
}

Ref<GameResVerEntry> Copy(const Ref<GameResVerEntry>& from, std::string md5, int svnVersion) {
    return New<GameResVerEntry>(from->filePath, std::move(md5), from->byteSize, svnVersion, from->resType());
}

/// The new record of one installed file, or none when the record stands as it is.
Ref<GameResVerEntry> Repair(const std::string& path, const Ref<GameResVerEntry>& recorded,
                            const GameVersionList::Resources& shipped) {
    const std::string file = PathUtils::GetPDResRealFilePath(path);
    const auto found = shipped.find(path);
    const Ref<GameResVerEntry> packaged = found != shipped.end() ? found->second : nullptr;
    // Call this only when `packaged` is set, since it reads the package's entry unchecked.
    const auto fromPackage = [&] {
        return New<GameResVerEntry>(recorded->filePath, packaged->version, packaged->byteSize, packaged->svnVersion,
                                    packaged->resType());
    };
    if (!FileUtils::IsFileExists(file)) {
        if (packaged)
            return fromPackage();
        // Neither copy exists, so the hash "0" and version 0 replace a record that would still
        // claim the file is there.
        ZLogger::Warning("[ClearLocalRes] {0} res not exist, load will failed", file);
        return Copy(recorded, "0", 0);
    }
    // A hash that can't be computed becomes "", which counts as changed against any non-empty
    // record.
    const std::string md5 = FileUtils::GenFileMD5(file).value_or("");
    // An intact file stays only if it is strictly newer than the package's: recorded 12 against 10
    // stays, 10 against 10 goes on to deletion.
    if (md5 == recorded->version && (!packaged || packaged->svnVersion < recorded->svnVersion))
        return nullptr;
    // With no packaged copy to fall back on, the changed file is kept and its actual hash
    // recorded.
    if (md5 != recorded->version && !packaged)
        return Copy(recorded, md5, recorded->svnVersion);
    if (!FileUtils::DeleteFile(file)) {
        ZLogger::Warning("[ClearLocalRes] {0} delete failed, temp use local res", file);
        // Version 0 ranks below any positive package version, so a later repair that reads this
        // record tries the deletion again.
        return Copy(recorded, md5, 0);
    }
    return fromPackage();
}

} // namespace

int UMainHelper::CheckResVarLevel() {
    return Settings::GetBool("device.supportsAstc", false) ? 1 : 0;
}

int UMainHelper::CheckExtraResType() {
    const std::string system = SystemInfo::operatingSystem();
    // Only the leading digits count: "Android OS 5.1" gives 5 and so 0, while "Android OS 13"
    // gives 13 and so 1. A system name that doesn't match gives 1.
    const auto match = Regex(R"(Android OS (?<VersionNum>\d+))").Match(system);
    if (!match)
        return 1;
    const int version = ParseInt(match->Group("VersionNum")).value_or(0);
    return version > 5 && version != 9 ? 1 : 0;
}

void UMainHelper::CheckClearCache() {
    if (Preferences::GetInt(NEED_CLEAR_CACHE, 0) != 1)
        return;
    const bool before = BundleCache::ClearCache();
    ClearLocalCache();
    // Reset only after the clearing, so a start cut short before this point repeats it.
    Preferences::SetInt(NEED_CLEAR_CACHE, 0);
    const bool after = BundleCache::ClearCache();
    ZLogger::Warning("[CheckClearCache] res:({0})({1})", before, after);
}

void UMainHelper::ClearLocalCache() {
    const auto text = ReadInstalledList();
    if (!text)
        return;
    for (const auto& [path, entry] : ResourcesOf(*text))
        BundleCache::ClearAllCachedVersions(ToLower(path));
}

void UMainHelper::ClearLocalRes(int clearType) {
    ClearLocalRes(clearType, nullptr);
}

void UMainHelper::ClearLocalRes(int clearType, Action onDone) {
    const auto text = ReadInstalledList();
    if (!text)
        return;
    // Shared with the callback, which runs after this function has returned.
    auto installed = std::make_shared<GameVersionList::Resources>(ResourcesOf(*text));
    if (installed->empty())
        return;
    const auto onLoaded = [installed, clearType, onDone](Any asset) {
        const auto shippedText = SimpleLoader::GetText(asset);
        SimpleLoader::DestroyTextAsset(asset);
        const GameVersionList::Resources shipped =
            shippedText ? ResourcesOf(*shippedText) : GameVersionList::Resources();
        for (const auto& [path, recorded] : *installed) {
            // Without a package list, `shipped` is empty: intact files keep their records, and
            // missing ones are marked "0".
            const Ref<GameResVerEntry> repaired = Repair(path, recorded, shipped);
            if (!repaired)
                continue;
            BundleCache::ClearAllCachedVersions(ToLower(path));
            GameVersionMgr::Instance()->MarkAppendUpdatedResEntry(repaired);
        }
        if (clearType != 1)
            Preferences::SetInt(NEED_CLEAR_CACHE, 1);
        if (onDone)
            onDone();
    };
    // The last argument asks for the package's own list, not a downloaded one, which would defeat
    // the comparison.
    CoroutineHelper::Instance()->StartCoroutine(
        SimpleLoader::Load(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath), onLoaded, nullptr, false));
}

} // namespace Vesk
