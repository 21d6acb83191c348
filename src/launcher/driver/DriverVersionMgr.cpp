/*
 * Keeps two tables of file versions, one for what is installed and one for what the server offers,
 * and compares them to decide what to download. Init loads both from the persistent folder and
 * settles the game version number. MarkUpdated then moves one entry at a time from the server
 * table to the local one and saves the local list. Before Init both tables are absent, and lookups
 * quietly return null.
 */
#include "launcher/driver/DriverVersionMgr.h"

#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "launcher/driver/DriverCommPaths.h"
#include "platform/device/Preferences.h"
#include "platform/io/File.h"
#include "platform/object/Text.h"

namespace Vesk {
namespace {

// Null has two causes: a table that was never loaded, which is silent, and a path the table lacks,
// which logs a warning.
Ref<DriverVersionEntry> Lookup(const std::optional<DriverVersionMgr::Table>& table, const std::string& path,
                               std::string_view missing) {
    if (!table)
        return nullptr;
    if (const Ref<DriverVersionEntry>* entry = FindValue(*table, path))
        return *entry;
    ZLogger::Warning(missing, path);
    return nullptr;
}

/// An MD5 text is compared as it stands: an empty one is still a text that both lists may share.
bool DifferentVersions(const Ref<DriverVersionEntry>& local, const Ref<DriverVersionEntry>& server) {
    return !local || !server || local->version() != server->version();
}

} // namespace

Ref<DriverVersionMgr> DriverVersionMgr::Instance() {
    if (!_instance)
        _instance = New<DriverVersionMgr>();
    return _instance;
}

void DriverVersionMgr::Release() {
    if (_instance) {
        // The tables are dropped explicitly because other holders may keep this object alive after
        // the shared reference is cleared.
        _instance->_localDriverVerDict.reset();
        _instance->_serverDriverVerDict.reset();
    }
    _instance = nullptr;
}

void DriverVersionMgr::Init() {
    _localDriverVerDict = LoadVersionsInfoFromFile(TPHelper::GetTPPath(DriverCommPaths::LocalDriverVerFilePath));
    _serverDriverVerDict = LoadVersionsInfoFromFile(TPHelper::GetTPPath(DriverCommPaths::ServerDriverVerFilePath));

    const std::string gameList = TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath);
    // Both tables can be dereferenced here, since loading returns an empty table even when the
    // file is missing.
    const Ref<DriverVersionEntry>* local = FindValue(*_localDriverVerDict, gameList);
    const Ref<DriverVersionEntry>* server = FindValue(*_serverDriverVerDict, gameList);
    _localGVVersion = local ? (*local)->svnVersion() : 0;
    _serverGVVersion = server ? (*server)->svnVersion() : 0;

    // The number stays at the game version that was installed before the launcher fetched a newer list.
    const std::string key(DVM_LGVVER_KEY);
    const int stored = Preferences::GetInt(key, 0);
    // With 120 in the local list, a stored 100 is kept and becomes the local number. A stored 130
    // is higher than the list and a stored 0 counts as none, so both are replaced by 120.
    if (stored < 1 || stored > _localGVVersion)
        Preferences::SetInt(key, _localGVVersion);
    else
        _localGVVersion = stored;
}

DriverVersionMgr::Table DriverVersionMgr::LoadVersionsInfoFromFile(const std::string& relativePath) const {
    Table table;
    const std::optional<std::string> text = FileUtils::ReadTxtFromFile(PathUtils::GetPDResRealFilePath(relativePath));
    if (!text || text->empty())
        return table;
    // A list with CR LF ends still parses: the blank lands after the revision, where the number may have one.
    for (const std::string& line : Split(Replace(*text, "\r", " "), '\n')) {
        // Covers the empty piece after a final line break. In a CR LF list a blank line is " " by
        // now, and the parser drops it instead.
        if (line.empty())
            continue;
        const Ref entry = DriverVersionEntry::StrToDriverVersionEntry(line);
        if (!entry)
            continue;
        // DriverUpdater appends a listed path to the persistent folder and writes there, so an
        // entry that could lead outside it must not enter the table.
        if (!IsSafeRelativeFilePath(entry->filePath())) {
            ZLogger::Warning("[DriverVersionMgr] unsafe path skipped (absolute, climbing out or naming no file): {0}",
                             line);
            continue;
        }
        // When a path is listed twice, the later line wins.
        table[entry->filePath()] = entry;
    }
    return table;
}

std::string DriverVersionMgr::GenVersionsContentByDict(const Table& table) {
    std::vector<std::string> lines;
    lines.reserve(table.size());
    for (const auto& [path, entry] : table)
        lines.push_back(DriverVersionEntry::DriverVersionEntryToStr(entry));
    return Join(lines, "\n");
}

bool DriverVersionMgr::UpdateLocalVersionFile() {
    const std::string path =
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(DriverCommPaths::LocalDriverVerFilePath));
    try {
        // An absent table is saved as an empty list.
        WriteFileAtomically(path, AsBytes(GenVersionsContentByDict(_localDriverVerDict.value_or(Table()))),
                            DriverCommPaths::DriverVerTmpSuffix);
        return true;
    } catch (const std::exception& error) {
        // A failed save is logged and returned as false, while the table in memory keeps its
        // changes.
        ZLogger::Error("[DriverVersionMgr] UpdateLocalVersionFile failed: {0}", error.what());
        return false;
    }
}

Ref<DriverVersionEntry> DriverVersionMgr::GetServerVersionEntry(const std::string& path) const {
    return Lookup(_serverDriverVerDict, path, "DriverVersion(server)中不含此文件的版本：{0}");
}

Ref<DriverVersionEntry> DriverVersionMgr::GetLocalVersionEntry(const std::string& path) const {
    return Lookup(_localDriverVerDict, path, "DriverVersion(local)中不含此文件的版本：{0}");
}

std::optional<std::string> DriverVersionMgr::GetServerVersion(const std::string& path) const {
    const Ref entry = GetServerVersionEntry(path);
    return entry ? std::optional(entry->version()) : std::nullopt;
}

std::optional<std::string> DriverVersionMgr::GetLocalVersion(const std::string& path) const {
    const Ref entry = GetLocalVersionEntry(path);
    return entry ? std::optional(entry->version()) : std::nullopt;
}

int DriverVersionMgr::GetServerSvnVersion(const std::string& path) const {
    const Ref entry = GetServerVersionEntry(path);
    return entry ? entry->svnVersion() : 0;
}

int DriverVersionMgr::GetLocalSvnVersion(const std::string& path) const {
    const Ref entry = GetLocalVersionEntry(path);
    return entry ? entry->svnVersion() : 0;
}

bool DriverVersionMgr::IsTheSameVersionWithServer(const std::string& path,
                                                  const std::optional<std::string>& md5) const {
    const Ref server = GetServerVersionEntry(path);
    return server && md5 && server->version() == *md5;
}

bool DriverVersionMgr::IsTheSameVersion(const Ref<DriverVersionEntry>& a, const Ref<DriverVersionEntry>& b) {
    return a && b && a->version() == b->version();
}

bool DriverVersionMgr::IsNeedToUpdate(const std::string& path) const {
    const Ref server = GetServerVersionEntry(path);
    // A file the server does not list never needs an update, whatever the local list says. A
    // listed file that is missing locally does.
    return server && DifferentVersions(GetLocalVersionEntry(path), server);
}

bool DriverVersionMgr::IsNeedToUpdateWithServerEntry(const std::string& path,
                                                     const Ref<DriverVersionEntry>& serverEntry) const {
    // Unlike IsNeedToUpdate, a null server entry gives true here.
    return DifferentVersions(GetLocalVersionEntry(path), serverEntry);
}

void DriverVersionMgr::CollectNeedToUpdateFiles(std::vector<Ref<DriverVersionEntry>>& list, int64_t& totalBytes) const {
    // Both outputs are reset first, so without a server list the caller gets an empty list and 0
    // bytes, not leftovers.
    list.clear();
    totalBytes = 0;
    if (!_serverDriverVerDict)
        return;
    for (const auto& [path, entry] : *_serverDriverVerDict)
        if (IsNeedToUpdateWithServerEntry(path, entry)) {
            // The list shares its entries with the server table, so changing one through its
            // setters changes the table as well.
            list.push_back(entry);
            totalBytes += entry->byteSize();
        }
}

void DriverVersionMgr::MarkUpdated(const std::string& path) {
    // The local table takes the server's own entry, not a copy, so both tables then hold the same
    // object. A path the server does not list leaves everything as it was.
    const Ref server = GetServerVersionEntry(path);
    if (!server)
        return;
    if (!_localDriverVerDict)
        _localDriverVerDict.emplace();
    (*_localDriverVerDict)[path] = server;
    // Saving after each file means that an interrupted update repeats only the files not yet
    // marked.
    UpdateLocalVersionFile();
}

void DriverVersionMgr::UpdateLocalGVVersion() {
    // A server list that does not name the game's list gives no number to take: the update did not bring the player
    // to version 0, and a stored number below 1 counts as none at the next start anyway.
    if (_serverGVVersion < 1 || _localGVVersion == _serverGVVersion)
        return;
    // With 100 locally and 120 on the server, both the field and the preference become 120. The
    // next Init keeps 120 only if the local list gives the game's list at least that revision, so
    // that file has to be marked as updated too.
    _localGVVersion = _serverGVVersion;
    Preferences::SetInt(std::string(DVM_LGVVER_KEY), _localGVVersion);
}

} // namespace Vesk
