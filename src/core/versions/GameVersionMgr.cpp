/*
 * Keeps two version lists in memory, the installed one and the one the server offers, and works
 * out from their difference what has to be downloaded. At start the installed list is merged from
 * the application's own list and the list file; the server list is parsed after that. The Collect
 * methods compare the two, and the Mark methods carry finished downloads from the server list into
 * the installed one and save it. Saving either rewrites the whole file or appends lines, which
 * works because the last line of a path wins on reading. One recursive mutex guards both lists,
 * since public methods call one another while they hold it.
 */
#include "core/versions/GameVersionMgr.h"

#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/game/TimeHelper.h"
#include "core/logging/ZLogger.h"
#include "platform/device/Application.h"
#include "platform/io/File.h"
#include "platform/object/Text.h"
#include "platform/web/BundleCache.h"

#include <filesystem>
#include <fstream>

namespace Vesk {

namespace fs = std::filesystem;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Guards the creation and the release of the instance, not its content, and is not recursive.
std::mutex instanceMutex;
Ref<GameVersionMgr> instance;

/// An entry that a script made can hold what the list file cannot: it would come back as another line, or as none.
/// A path that starts with "#" comes back as a heading: "#version" would replace the installed major version.
void RefuseUnwritable(const GameResVerEntry& entry) {
    const auto splits = [](std::string_view text) { return text.find_first_of(",\r\n") != text.npos; };
    if (splits(entry.filePath) || splits(entry.version) || entry.filePath.starts_with('#') ||
        !IsSafeRelativeFilePath(entry.filePath) || entry.byteSize < 0)
        throw ArgumentError(Format("The version entry \"{0}\" cannot stand in the list file", entry.ToVersionStr()));
}

// Without a callback each path counts as used.
bool IsUsedOnThisDevice(const std::string& path) {
    return !GameVersionMgr::needCheckUpdate || GameVersionMgr::needCheckUpdate(path);
}

// Decides about a file that is not installed yet. The whole type is compared with RT_NECESSARY, so
// type 11 is not necessary but optional content of level 1.
bool IsWanted(int resType, int level, int state) {
    if (resType == GameResVerEntry::RT_NECESSARY)
        return true;
    const bool isForCustomUse = resType % 10 == GameResVerEntry::RT_CUSTOM_USE;
    switch (state) {
    case GameVersionMgr::DT_NORMAL:
        return false;
    case GameVersionMgr::DT_DLC:
        // With level 2, type 22 is wanted (22 / 10 = 2), while 32 is above the level and 26 is for
        // custom use. Types 2 to 6 have no level and are left out.
        return resType == GameResVerEntry::RT_NULL || (!isForCustomUse && resType >= 10 && resType / 10 <= level);
    case GameVersionMgr::DT_ALL:
        return !isForCustomUse;
    default:
        // A state other than the three above takes everything, files for custom use included.
        return true;
    }
}

/// Whether "up_c_N_..." comes after the packages that a major version includes.
bool IsLaterCommonPackage(const std::string& path, const GameMajorVersion& major) {
    // "up_c_12_x" splits into "up", "c", "12" and "x", so index 2 holds the sequence number. The
    // path must have at least three parts; the caller has matched the common prefix before.
    const std::optional<int64_t> sequence = ParseInt64(Split(path, '_')[2]);
    const std::optional<int64_t> included = sequence ? ParseInt64(major.versionA) : std::nullopt;
    if (!included)
        ZLogger::Warning("The sequence number of {0} or the installed one ({1}) is no number", path, major.versionA);
    // A package without a readable number counts as 0 and is never later than an included 0. If
    // the installed number is the unreadable one, any sequence above 0 counts as later.
    return sequence.value_or(0) > included.value_or(0);
}

/// The sizes come from the server, so their sum wraps rather than overflows.
void AddBytes(int64_t& total, int64_t size) {
    total = static_cast<int64_t>(static_cast<uint64_t>(total) + static_cast<uint64_t>(size));
}

// Compares the paths as text, not by their numbers: "a_10" comes before "a_9".
void SortByPath(GameVersionMgr::Packages& packages) {
    std::sort(packages.begin(), packages.end(), [](const auto& a, const auto& b) { return a->filePath < b->filePath; });
}

// The outputs are written even without an entry, as an empty digest and zeros, so a caller must go
// by the result. A null pointer means that the value is not asked for.
bool Unpack(const Ref<GameResVerEntry>& entry, std::string& md5, int* svnVersion = nullptr, int* resType = nullptr) {
    md5 = entry ? entry->version : "";
    if (svnVersion)
        *svnVersion = entry ? entry->svnVersion : 0;
    if (resType)
        *resType = entry ? entry->resType() : 0;
    return entry != nullptr;
}

template <class Entry>
Ref<Entry> LogIfMissing(Ref<Entry> entry, std::string_view table, const std::string& path) {
    if (!entry)
        ZLogger::Info("{1}中找不到此文件的版本信息：{0}", path, table);
    return entry;
}

// The line feeds stand between the lines, so the text has none at its end, unlike that of
// GameVersionList::ToString.
std::string JoinLines(const auto& table) {
    std::vector<std::string> lines;
    for (const auto& [path, entry] : table)
        lines.push_back(entry->ToVersionStr());
    return Join(lines, "\n");
}

} // namespace

Ref<GameVersionMgr> GameVersionMgr::Instance() {
    const std::lock_guard lock(instanceMutex);
    if (!instance)
        instance = New<GameVersionMgr>();
    return instance;
}

void GameVersionMgr::Release() {
    // Must come before the lock: Instance() takes the same mutex, and locking it twice in one
    // thread would hang. If there is no instance, one is made here just to be destroyed.
    Instance()->Destroy();
    const std::lock_guard lock(instanceMutex);
    instance = nullptr;
}

// Empties the lists in memory; the list file and its path stay as they are.
void GameVersionMgr::Init() {
    const Lock lock(_mutex);
    _local = GameVersionList();
    _server = GameVersionList();
}

// Has to come before the first save, because WriteLocalVersionFile fails while the path is empty.
// The folder is created here so that the file can be.
void GameVersionMgr::InitLocalGameVerionFilePath(const std::string& path) {
    const Lock lock(_mutex);
    _localGameVersionFilePath = path;
    if (const auto folder = FileUtils::GetFileDir(path))
        FileUtils::CreateDir(*folder);
}

void GameVersionMgr::InitLocalVersion(std::string_view text) {
    const Lock lock(_mutex);
    _local = GameVersionList::Parse(text);
    // Later steps name update packages after the major version, so a list without one takes it
    // from the application's version.
    if (!_local.major)
        _local.major = New<GameMajorVersion>(GetNumStrByVersion(Application::version()));
}

// Starts from the application's list and merges in what the list file records. The result tells
// whether the merged list was saved; if not, it still holds in memory.
bool GameVersionMgr::InitLocalVersion(std::string_view applicationText, std::string_view installedText) {
    const Lock lock(_mutex);
    InitLocalVersion(applicationText);
    const GameVersionList old = GameVersionList::Parse(installedText);
    const int applicationMajor = ParseInt(_local.major->version).value_or(0);
    const int oldMajor = old.major ? ParseInt(old.major->version).value_or(0) : 0;
    // With application 100 and installed 103, the device was updated past the application: version
    // 103 and its packages are taken over whole. With 103 and 100 the application's version stays
    // and the packages are merged one by one. An application version that is no number counts as 0
    // and goes the second way too.
    if (applicationMajor >= 1 && oldMajor > applicationMajor) {
        _local.major = old.major;
        _local.packages = old.packages;
    } else {
        MergePackages(old);
    }
    MergeResources(old);
    return WriteLocalVersionFile();
}

int GameVersionMgr::ForgetLostResources(std::string_view applicationText) {
    const Lock lock(_mutex);
    const GameVersionList shipped = GameVersionList::Parse(applicationText);
    // The paths are gathered first and erased afterwards, because erasing from the table would
    // upset the loop that runs over it.
    std::vector<std::string> lost;
    for (const auto& [path, installed] : _local.resources) {
        // The copy that the application ships stands in for a file that was never downloaded.
        if (const auto packaged = shipped.FindResource(path); packaged && packaged->version == installed->version)
            continue;
        if (!FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath(path)))
            lost.push_back(path);
    }
    for (const std::string& path : lost) {
        ZLogger::Warning("[GameVersionMgr] {0} is installed but gone from the device: it is fetched again", path);
        _local.resources.erase(path);
        // A cached bundle of the lost file could otherwise still be served in its place. The cache
        // is addressed by the path in lower case.
        BundleCache::ClearAllCachedVersions(ToLower(path));
    }
    if (!lost.empty())
        WriteLocalVersionFile();
    return static_cast<int>(lost.size());
}

// Settles, path by path, whether the downloaded file or the one in the application counts. Expects
// _local to hold the application's list and nothing else yet.
void GameVersionMgr::MergeResources(const GameVersionList& old) {
    // What the application does not ship stays if its file does; a lost file must not live on in the cache.
    Resources kept;
    for (const auto& [path, downloaded] : old.resources) {
        if (!FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath(path)))
            BundleCache::ClearAllCachedVersions(ToLower(path));
        else if (!_local.resources.contains(path))
            kept.push_back(downloaded);
    }

    // These paths are shipped and also have a downloaded file on the device, so one of the two has
    // to give way.
    for (const auto& [path, shipped] : _local.resources) {
        const std::string file = PathUtils::GetPDResRealFilePath(path);
        if (!FileUtils::IsFileExists(file))
            continue;
        // The download wins only with a higher svn number: 60 against a shipped 50 stays, 50
        // against 50 is deleted. A file that the old list does not record is deleted as well, as
        // nothing tells its version.
        if (const auto downloaded = old.FindResource(path);
            downloaded && downloaded->svnVersion > shipped->svnVersion) {
            // The shipped entry is changed in place and so keeps its own type. It was parsed
            // moments ago for this merge, and no other list shares it yet.
            shipped->version = downloaded->version;
            shipped->byteSize = downloaded->byteSize;
            shipped->svnVersion = downloaded->svnVersion;
        } else {
            FileUtils::DeleteFile(file);
            BundleCache::ClearAllCachedVersions(ToLower(path));
        }
    }
    // Added after the loop above on purpose. Inside it, such an entry would be compared with
    // itself, its svn number would not be higher, and its file would be deleted.
    for (const auto& entry : kept)
        _local.resources[entry->filePath] = entry;
}

// The higher svn number wins, and on a tie the shipped package stays.
void GameVersionMgr::MergePackages(const GameVersionList& old) {
    for (const auto& [path, package] : old.packages)
        if (const auto shipped = _local.FindPackage(path); !shipped || shipped->svnVersion < package->svnVersion)
            _local.packages[path] = package;
}

void GameVersionMgr::InitServerVersion(std::string_view text) {
    const Lock lock(_mutex);
    _server = GameVersionList::Parse(text);
    // MarkConfig saves the installed list at once. That list must therefore have been loaded
    // before the server's, or the file would be overwritten with an empty one.
    if (const auto level = _server.config.GetValue("dlcMaxVersion"); level && !level->empty())
        MarkConfig("dlcMaxVersion", *level);
}

// Gives two decimal digits to each part after the first: "2.15.7" goes 2, 215, 21507. Parts above
// 99 spill into the one before, so "1.100" equals "2.0". At a part that is no number the count
// stops with what it has: "1.2.x" gives 102.
int GameVersionMgr::GetNumByVersion(std::string_view version) {
    uint32_t number = 0;
    for (const std::string& part : Split(version, '.')) {
        const std::optional<int32_t> value = ParseInt(part);
        if (!value) {
            ZLogger::Error("GetNumByVersion({0}) proc error ({1})", version, Format("\"{0}\" is no number", part));
            break;
        }
        // Unsigned arithmetic wraps on a long version, where signed overflow would be undefined.
        number = number * 100 + static_cast<uint32_t>(*value);
    }
    return static_cast<int>(number);
}

Ref<GameMajorVersion> GameVersionMgr::localMajorVer() const {
    const Lock lock(_mutex);
    return _local.major;
}

std::optional<std::string> GameVersionMgr::GetServerConfigValue(const std::string& key) const {
    const Lock lock(_mutex);
    return _server.config.GetValue(key);
}

std::optional<std::string> GameVersionMgr::GetLocalConfigValue(const std::string& key) const {
    const Lock lock(_mutex);
    return _local.config.GetValue(key);
}

// The quiet lookup, among resources alone. GetServerVersionEntry also searches the packages and
// logs a miss.
Ref<GameResVerEntry> GameVersionMgr::ServerResource(const std::string& path) const {
    const Lock lock(_mutex);
    return _server.FindResource(path);
}

Ref<GameResVerEntry> GameVersionMgr::LocalResource(const std::string& path) const {
    const Lock lock(_mutex);
    return _local.FindResource(path);
}

Ref<GameVersionEntry> GameVersionMgr::GetServerVersionEntry(const std::string& path) const {
    const Lock lock(_mutex);
    return LogIfMissing(_server.Find(path), "GameVersion(load)", path);
}

Ref<GameVersionEntry> GameVersionMgr::GetLocalVersionEntry(const std::string& path) const {
    const Lock lock(_mutex);
    return LogIfMissing(_local.Find(path), "GameVersion(local)", path);
}

Ref<GameResVerEntry> GameVersionMgr::GetLocalResVerEntry(const std::string& path) const {
    return LogIfMissing(LocalResource(path), "ResVer(local)", path);
}

std::optional<std::string> GameVersionMgr::GetServerVersion(const std::string& path) const {
    const auto entry = GetServerVersionEntry(path);
    return entry ? std::optional(entry->version) : std::nullopt;
}

bool GameVersionMgr::IsTheSameVersionWithServer(const std::string& path, std::string_view md5) const {
    // An empty optional equals no string, so an unknown path is never the same version, not even
    // for an empty digest.
    return GetServerVersion(path) == md5;
}

std::string GameVersionMgr::GetServerResVersion(const std::string& path) const {
    const auto entry = ServerResource(path);
    return entry ? entry->version : "";
}

int GameVersionMgr::GetServerResByte(const std::string& path) const {
    const auto entry = ServerResource(path);
    // -1 sets a missing entry apart from an empty file of 0 bytes. The svn number and the type
    // below have no such mark: their 0 can also be a real value.
    return entry ? entry->byteSize : -1;
}

int GameVersionMgr::GetServerResSvnVersion(const std::string& path) const {
    const auto entry = ServerResource(path);
    return entry ? entry->svnVersion : 0;
}

int GameVersionMgr::GetServerResType(const std::string& path) const {
    const auto entry = ServerResource(path);
    return entry ? entry->resType() : 0;
}

bool GameVersionMgr::GetServerResV(const std::string& path, std::string& md5) const {
    return Unpack(ServerResource(path), md5);
}

bool GameVersionMgr::GetServerResVV(const std::string& path, std::string& md5, int& svnVersion) const {
    return Unpack(ServerResource(path), md5, &svnVersion);
}

bool GameVersionMgr::GetServerResVT(const std::string& path, std::string& md5, int& resType) const {
    return Unpack(ServerResource(path), md5, nullptr, &resType);
}

bool GameVersionMgr::GetServerResVVT(const std::string& path, std::string& md5, int& svnVersion, int& resType) const {
    return Unpack(ServerResource(path), md5, &svnVersion, &resType);
}

bool GameVersionMgr::GetLocalResV(const std::string& path, std::string& md5) const {
    return Unpack(LocalResource(path), md5);
}

bool GameVersionMgr::GetLocalResVV(const std::string& path, std::string& md5, int& svnVersion) const {
    return Unpack(LocalResource(path), md5, &svnVersion);
}

bool GameVersionMgr::IsNeedToUpdate(const std::string& path) const {
    const auto offered = GetServerVersionEntry(path);
    // What the server does not list needs no update. What it lists and the device lacks does, as a
    // comparison with no entry is false.
    return offered && !offered->IsTheSameVersionWith(GetLocalVersionEntry(path));
}

bool GameVersionMgr::IsNeedToUpdate(const std::string& path, const Ref<GameResVerEntry>& serverEntry, int level,
                                    int state) const {
    // Once a file is installed, its digest alone decides; level and state matter just for new
    // files. Optional content that is on the device is thus kept up to date even in the DT_NORMAL
    // state. The server entry must not be null.
    if (const auto installed = LocalResource(path))
        return !installed->IsTheSameVersion(serverEntry->version);
    return IsWanted(serverEntry->resType(), level, state);
}

void GameVersionMgr::CollectNeedToUpdateGameReses(Resources& list, int64_t& totalBytes, int level, int state) const {
    // Held over the whole loop, so the list and its sum belong to one state of both tables.
    // IsNeedToUpdate locks again inside, which the recursive mutex allows.
    const Lock lock(_mutex);
    list.clear();
    totalBytes = 0;
    for (const auto& [path, entry] : _server.resources) {
        if (IsNeedToUpdate(path, entry, level, state)) {
            list.push_back(entry);
            totalBytes += entry->byteSize;
        }
    }
}

// Asks for the same path and the same digest, so a package that was republished with new content
// counts as not installed. The caller holds the lock.
bool GameVersionMgr::IsInstalled(const GameUpdatePkgVerEntry& package) const {
    return package.IsTheSameVersionWith(_local.FindPackage(package.filePath));
}

void GameVersionMgr::CollectUpdatePkgs(Packages& list, int64_t& listBytes, int64_t& totalBytes) const {
    const Lock lock(_mutex);
    SelectPackages(_server.packages, list, listBytes, totalBytes);
}

// Picks the base packages of the installed major version and the common packages that came after
// it, as far as they are not installed. The list of packages is a parameter so that
// UpdateMajorVersionOfCompleteInstall can pass a copy. Without a major version on either side the
// results are empty.
void GameVersionMgr::SelectPackages(const GameVersionList::Packages& listed, Packages& list, int64_t& listBytes,
                                    int64_t& totalBytes) const {
    list.clear();
    listBytes = totalBytes = 0;
    if (!_local.major || !_server.major)
        return;

    // The closing underscore keeps version 10 from matching the packages of version 100.
    const std::string basePrefix = GameCommPaths::UpdatePackageBBPrefix + _local.major->version + '_';
    for (const auto& [path, package] : listed) {
        const bool isBase = path.find(basePrefix) != std::string::npos;
        const bool isCommon = !isBase && path.find(GameCommPaths::UpdatePackageCommonPrefix) != std::string::npos;
        const bool isSelected =
            (isBase || (isCommon && IsLaterCommonPackage(path, *_local.major))) && !IsInstalled(*package);
        // The total also counts base packages that are installed already. With base packages of 30
        // (installed) and 50 bytes and a new common one of 20, listBytes is 70 and totalBytes 100.
        if (isBase || isSelected)
            AddBytes(totalBytes, package->byteSize);
        if (isSelected) {
            list.push_back(package);
            AddBytes(listBytes, package->byteSize);
        }
    }
    SortByPath(list);
}

// Installed packages are listed too; a caller that wants just the missing ones has to compare them
// itself.
void GameVersionMgr::CollectDLCPkgs(Packages& list) const {
    const Lock lock(_mutex);
    list.clear();
    for (const auto& [path, package] : _server.packages)
        if (path.find(GameCommPaths::UpdatePackageDLCPrefix) != std::string::npos)
            list.push_back(package);
    SortByPath(list);
}

void GameVersionMgr::CollectResEntrys(std::string_view text, Resources& list, int64_t& totalBytes) const {
    list.clear();
    totalBytes = 0;
    for (const auto& entry : GenResVerDictByStr(text)) {
        const auto installed = LocalResource(entry->filePath);
        // The callback is asked last, for files that would be fetched. No lock is held at that
        // point, as LocalResource has released its own.
        if ((!installed || installed->CheckNeedUpdateWithNewEntry(entry)) && IsUsedOnThisDevice(entry->filePath)) {
            list.push_back(entry);
            totalBytes += entry->byteSize;
        }
    }
}

void GameVersionMgr::ClearServerResVers() {
    const Lock lock(_mutex);
    // Erasing in place would move the rest of the table each time.
    GameVersionList::Resources used;
    for (const auto& [path, entry] : _server.resources)
        if (IsUsedOnThisDevice(path))
            used.emplace(path, entry);
    _server.resources = std::move(used);
}

bool GameVersionMgr::AddLoadResVer(const Ref<GameResVerEntry>& entry) {
    const Lock lock(_mutex);
    // A missing entry or an empty path is refused quietly, whereas an entry that the list file
    // cannot hold throws.
    if (!entry || entry->filePath.empty())
        return false;
    RefuseUnwritable(*entry);
    // An entry already listed for the path stays; the new one is dropped and the result is false.
    const bool isNew = _server.resources.try_emplace(entry->filePath, entry).second;
    if (!isNew)
        ZLogger::Error("AddLoadVerDict {0} has already exsit", entry->filePath);
    return isNew;
}

bool GameVersionMgr::DelLoadResVer(const std::optional<std::string>& path) {
    const Lock lock(_mutex);
    return path && _server.resources.erase(*path) > 0;
}

// Copies the server's entry to the installed list in memory; saving is left to the caller, which
// also holds the lock. A path that names a package stores nothing and gives false.
bool GameVersionMgr::StoreServerResource(const std::string& path) {
    const auto entry = As<GameResVerEntry>(GetServerVersionEntry(path));
    if (entry)
        _local.resources[path] = entry;
    return entry != nullptr;
}

void GameVersionMgr::MarkUpdated(const std::string& path) {
    const Lock lock(_mutex);
    if (StoreServerResource(path))
        UpdateLocalVersionFile();
}

void GameVersionMgr::MarkUpdatedDLC(const std::string& path) {
    const Lock lock(_mutex);
    // Limits how often a run of downloads rewrites the whole file. Entries stored in between are
    // in memory alone until the next save, so a kill before that loses their records.
    if (StoreServerResource(path) && TimeHelper::curRealTime() - lastTime > minLastTime) {
        lastTime = TimeHelper::curRealTime();
        UpdateLocalVersionFile();
    }
}

void GameVersionMgr::MarkAppendUpdated(const std::string& path) {
    if (const auto entry = As<GameResVerEntry>(GetServerVersionEntry(path)))
        MarkAppendUpdatedResEntry(entry);
}

void GameVersionMgr::MarkAppendUpdatedResEntry(const std::optional<Resources>& entries) {
    if (!entries || entries->empty())
        return;
    // The whole batch is checked before anything changes, so one bad entry leaves both the list
    // and the file as they were. The entries must not be null.
    for (const auto& entry : *entries)
        RefuseUnwritable(*entry);
    const Lock lock(_mutex);
    std::string lines;
    for (const auto& entry : *entries) {
        // The file may already hold an older line for this path. It can stay, since the appended
        // one is read first.
        entry->WriteToSW(lines);
        _local.resources[entry->filePath] = entry;
    }
    AppendLocalVersionFile(lines);
}

void GameVersionMgr::MarkPkgUpdated(const std::string& path) {
    const Lock lock(_mutex);
    const auto package = _server.FindPackage(path);
    if (!package) {
        ZLogger::Warning("服务器GameVersion中没有此更新包的版本信息：{0}", path);
        return;
    }
    _local.packages[path] = package;
    // Without its record the next start would download the whole package again, for resources that are all in place:
    // when the list cannot be rewritten, on a device short of room for a second copy, its line is appended.
    if (!WriteLocalVersionFile()) {
        std::string line;
        package->WriteToSW(line);
        // Not AppendLocalVersionFile, which would answer a failed append with the rewrite that has
        // just failed.
        AppendLines(line);
    }
}

void GameVersionMgr::MarkConfig(const std::string& key, std::string value) {
    // The configuration is one line of the list file, in pairs split by commas and colons: such a character would lose
    // the pair on the next reading, and a line break would add a line of its own, a resource line for one.
    for (const std::string_view text : {std::string_view(key), std::string_view(value)})
        if (text.find_first_of(",:\r\n") != text.npos)
            throw ArgumentError(Format("A configuration key or value must not hold a comma, a colon or a line break, "
                                       "as \"{0}\" does",
                                       text));
    // The checks are done by now, so a refused pair has changed nothing.
    const Lock lock(_mutex);
    _local.config.SetValue(key, std::move(value));
    UpdateLocalVersionFile();
}

void GameVersionMgr::UpdateMajorVersion() {
    const Lock lock(_mutex);
    // A server list without a version line is none of its releases (an empty or spoilt file in its place): taken, it
    // would leave the installed list without its version and its packages, and the next update would fetch them all.
    if (!_server.major || (_local.major && _local.major->IsTheSameVersionWith(_server.major)))
        return;
    _local.major = _server.major;
    // The installed packages belonged to the version before. The server's are cleared as well, so
    // CollectUpdatePkgs finds none until a server list is parsed again.
    _local.packages.clear();
    _server.packages.clear();
    UpdateLocalVersionFile();
}

// Moves to the server's major version when the resources are already complete, and records the
// packages of that version as installed without downloading them.
void GameVersionMgr::UpdateMajorVersionOfCompleteInstall() {
    const Lock lock(_mutex);
    // A copy, because UpdateMajorVersion empties the server's table.
    const GameVersionList::Packages listed = _server.packages;
    const Ref<GameMajorVersion> before = _local.major;
    UpdateMajorVersion();
    // The same entry as before means that UpdateMajorVersion declined, so there is nothing to
    // record.
    if (_local.major == before)
        return;
    // Forgotten, they were all downloaded again on the next start, to apply none of their files.
    Packages selected;
    int64_t listBytes = 0;
    int64_t totalBytes = 0;
    // Runs after the change, so it selects for the new major version and against an empty table of
    // installed packages. The two sums are there for the signature.
    SelectPackages(listed, selected, listBytes, totalBytes);
    for (const Ref<GameUpdatePkgVerEntry>& package : selected)
        _local.packages[package->filePath] = package;
    if (!selected.empty())
        UpdateLocalVersionFile();
}

void GameVersionMgr::UpdateResVersByList(const Resources& entries) {
    for (const auto& entry : entries)
        RefuseUnwritable(*entry);
    const Lock lock(_mutex);
    for (const auto& entry : entries)
        _local.resources[entry->filePath] = entry;
    // One save covers the whole batch.
    UpdateLocalVersionFile();
}

// The result tells whether the entry was in memory, not whether the save worked. The file of the
// resource itself is not touched.
bool GameVersionMgr::DelLocalResVer(const std::optional<std::string>& path) {
    const Lock lock(_mutex);
    if (!path || _local.resources.erase(*path) == 0)
        return false;
    UpdateLocalVersionFile();
    return true;
}

// For callers that go on regardless: a failed save is logged, and the list in memory is then ahead
// of the file until a later save succeeds.
void GameVersionMgr::UpdateLocalVersionFile() {
    const Lock lock(_mutex);
    WriteLocalVersionFile();
}

// Takes no lock, so the caller must hold it while the list is turned into text. A failure ends in
// the log and in false, never in an exception.
bool GameVersionMgr::WriteLocalVersionFile() {
    try {
        if (_localGameVersionFilePath.empty())
            throw Error("The installed version list has no path yet");
        // A damaged install may have left an empty folder there, which would bar every write of the list.
        FileUtils::ClearFolderInTheWay(_localGameVersionFilePath);
        // The atomic write goes through this second path, so a folder there would bar it just the
        // same.
        FileUtils::ClearFolderInTheWay(AtomicTemporaryPath(_localGameVersionFilePath, LOCALGAMEVERSIONFILE_TMPEXT));
        WriteFileAtomically(_localGameVersionFilePath, AsBytes(_local.ToString()), LOCALGAMEVERSIONFILE_TMPEXT);
        return true;
    } catch (const std::exception& error) {
        ZLogger::Error("CreateBinFile Failed, file: {0}{1}({2})", _localGameVersionFilePath,
                       LOCALGAMEVERSIONFILE_TMPEXT, error);
        return false;
    }
}

void GameVersionMgr::AppendLocalVersionFile(std::string_view lines) {
    const Lock lock(_mutex);
    // The whole list, rewritten from memory, holds the new lines too. When that fails as well, the file keeps the list
    // it held: deleting it would lose every update the player has installed.
    if (!AppendLines(lines))
        WriteLocalVersionFile();
}

bool GameVersionMgr::AppendLines(std::string_view lines) {
    const Lock lock(_mutex);
    std::error_code unknown;
    const bool existed = fs::is_regular_file(_localGameVersionFilePath, unknown);
    // The size to return to if the append breaks off halfway.
    const uintmax_t before = existed ? fs::file_size(_localGameVersionFilePath, unknown) : 0;
    try {
        // A kill in an earlier append may have left a cut last line, which must not swallow the first new one.
        std::string text(lines);
        // Opened at its end, the stream gives the file size as its position. A missing or empty
        // file needs no line feed in front.
        if (std::ifstream old(_localGameVersionFilePath, std::ios::binary | std::ios::ate); old && old.tellg() > 0) {
            old.seekg(-1, std::ios::end);
            if (old.get() != '\n')
                text.insert(text.begin(), '\n');
        }
        File(_localGameVersionFilePath, File::Mode::Append).Write(AsBytes(text));
        return true;
    } catch (const std::exception& error) {
        ZLogger::Error("Append LocalVersionFile Error({0})", error);
    }
    // A cut line could read as a wrong entry. Cutting the file back frees room, so it works on a full device too; a
    // file that the append began is no list at all.
    if (!fs::is_regular_file(_localGameVersionFilePath, unknown))
        return false;
    std::error_code cut;
    if (existed)
        fs::resize_file(_localGameVersionFilePath, before, cut);
    if (!existed || cut)
        FileUtils::DeleteFile(_localGameVersionFilePath);
    return false;
}

// Keeps the order of the text and, unlike GameVersionList::Parse, each entry of a path that occurs
// more than once.
GameVersionMgr::Resources GameVersionMgr::GenResVerDictByStr(std::string_view text) const {
    Resources entries;
    for (const std::string& line : GameVersionList::Lines(text))
        if (auto entry = GameResVerEntry::CreateFromStr(line))
            entries.push_back(std::move(entry));
    return entries;
}

std::string GameVersionMgr::GenResVersionsContentByDict(const GameVersionList::Resources& resources) const {
    return JoinLines(resources);
}

std::string GameVersionMgr::GenPkgVersionsContentByDict(const GameVersionList::Packages& packages) const {
    return JoinLines(packages);
}

} // namespace Vesk
