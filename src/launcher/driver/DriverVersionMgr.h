#pragma once

#include "launcher/driver/DriverVersionEntry.h"

namespace Vesk {

/// The launcher's own version lists: the installed one ("DriverVersion_local.txt") and the server's
/// ("DriverVersion.txt"), both in the persistent "res" folder under the content variant. It says which launcher files
/// must be downloaded and records each one that was. It also keeps the installed game version number, which moves only
/// when a whole game update has finished. Main thread only.
class SCRIPT_CLASS("Vesk") DriverVersionMgr final : public Object {
public:
    using Table = OrderedMap<std::string, Ref<DriverVersionEntry>>;

    static constexpr std::string_view DVM_LGVVER_KEY = "DVM_LGVVER";

    PROPERTY static Ref<DriverVersionMgr> Instance();
    /// Drops both lists and the instance.
    static void Release();

    /// Reads both lists, and the installed game version number.
    void Init();

    /// A list in the persistent "res" folder: empty when the file is missing. Bad lines, and paths that are absolute,
    /// climb out of the folder or name no file ("", "a/", "."), are logged and skipped; a later line for a path
    /// replaces the earlier in its place.
    Table LoadVersionsInfoFromFile(const std::string& relativePath) const;
    static std::string GenVersionsContentByDict(const Table& table);
    /// Replaces the installed list's file in one step, so that a kill leaves the old list or the new. False, with an
    /// error line, when it cannot be written.
    bool UpdateLocalVersionFile();

    /// These log a path that a loaded list lacks.
    Ref<DriverVersionEntry> GetServerVersionEntry(const std::string& path) const;
    Ref<DriverVersionEntry> GetLocalVersionEntry(const std::string& path) const;
    std::optional<std::string> GetServerVersion(const std::string& path) const;
    std::optional<std::string> GetLocalVersion(const std::string& path) const;
    int GetServerSvnVersion(const std::string& path) const;
    int GetLocalSvnVersion(const std::string& path) const;

    bool IsTheSameVersionWithServer(const std::string& path, const std::optional<std::string>& md5) const;
    static bool IsTheSameVersion(const Ref<DriverVersionEntry>& a, const Ref<DriverVersionEntry>& b);
    PATCHABLE bool IsNeedToUpdate(const std::string& path) const;
    bool IsNeedToUpdateWithServerEntry(const std::string& path, const Ref<DriverVersionEntry>& serverEntry) const;
    /// The server's entries that differ from the installed ones, in the server's order, and their bytes.
    PATCHABLE void CollectNeedToUpdateFiles(OUT std::vector<Ref<DriverVersionEntry>>& list,
                                            OUT int64_t& totalBytes) const;
    /// Takes the server's entry as installed and rewrites the installed list. Nothing for a path the server lacks.
    void MarkUpdated(const std::string& path);
    /// After a whole game update: the installed game version number becomes the server's.
    void UpdateLocalGVVersion();

    PROPERTY int localGVVersion() const { return _localGVVersion; }
    PROPERTY int serverGVVersion() const { return _serverGVVersion; }

    /// For the launcher's merge after an application change.
    NO_SCRIPT std::optional<Table>& localTable() { return _localDriverVerDict; }

private:
    static inline Ref<DriverVersionMgr> _instance;

    std::optional<Table> _localDriverVerDict;
    std::optional<Table> _serverDriverVerDict;
    int _localGVVersion = 0;
    int _serverGVVersion = 0;
};

} // namespace Vesk
