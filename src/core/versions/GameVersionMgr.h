#pragma once

#include "core/files/GameCommPaths.h"
#include "core/versions/GameVersionList.h"
#include "platform/object/Delegate.h"

#include <mutex>

namespace Vesk {

/// Holds two game version lists: the installed one ("local"), which it keeps in step with its file, and the server's
/// ("load" in some names). It says what must be downloaded and records what was installed. Any thread may use it.
class SCRIPT_CLASS("Vesk") GameVersionMgr final : public Object {
public:
    using Resources = std::vector<Ref<GameResVerEntry>>;
    using Packages = std::vector<Ref<GameUpdatePkgVerEntry>>;

    /// How much optional content is wanted: none, up to a level, all, or also the files for custom use.
    static constexpr int DT_NORMAL = 0;
    static constexpr int DT_DLC = 1;
    static constexpr int DT_ALL = 2;
    static constexpr int DT_ALLEX = 3;

    static inline const std::string LOCALGAMEVERSIONFILE_TMPEXT = GameCommPaths::DownloadTMPSuffixs[3];

    /// Whether this device uses the file at a path. The update flow fills it in; until then every file counts.
    NO_SCRIPT static inline Delegate<bool(const std::string& path)> needCheckUpdate;

    PROPERTY static Ref<GameVersionMgr> Instance();
    static void Release();

    /// Both empty the two lists, and keep the file's path.
    void Init();
    void Destroy() { Init(); }

    void InitLocalGameVerionFilePath(const std::string& path);
    void InitLocalVersion(std::string_view text);
    /// After an application was installed: merges its list with the one installed before, deletes the persistent files
    /// that the application overtakes, and rewrites the file. Gives false when the file could not be rewritten: the
    /// merge then holds for this run only.
    [[nodiscard]] bool InitLocalVersion(std::string_view applicationText, std::string_view installedText);
    /// Forgets the installed resources whose file has gone from the device and which the application does not ship at
    /// their installed version, as `applicationText` lists it: loads would read the application's older copy for
    /// good, while the update took them for current. The update then fetches them again. Gives how many it forgot.
    int ForgetLostResources(std::string_view applicationText);
    void InitServerVersion(std::string_view text);

    /// "1.2.3" is 10203. A part that is no number is logged, and ends the reading.
    static int GetNumByVersion(std::string_view version);
    static std::string GetNumStrByVersion(std::string_view version) { return std::to_string(GetNumByVersion(version)); }

    PROPERTY Ref<GameMajorVersion> localMajorVer() const;
    std::optional<std::string> GetServerConfigValue(const std::string& key) const;
    std::optional<std::string> GetLocalConfigValue(const std::string& key) const;

    /// A resource or a package. These log an unknown path.
    Ref<GameVersionEntry> GetServerVersionEntry(const std::string& path) const;
    Ref<GameVersionEntry> GetLocalVersionEntry(const std::string& path) const;
    Ref<GameResVerEntry> GetLocalResVerEntry(const std::string& path) const;
    std::optional<std::string> GetServerVersion(const std::string& path) const;
    bool IsTheSameVersionWithServer(const std::string& path, std::string_view md5) const;

    /// Of a resource. An unknown one gives "" and 0, but -1 for its size.
    bool IsServerResExist(const std::string& path) const { return ServerResource(path) != nullptr; }
    bool IsLocalResExist(const std::string& path) const { return LocalResource(path) != nullptr; }
    std::string GetServerResVersion(const std::string& path) const;
    int GetServerResByte(const std::string& path) const;
    int GetServerResSvnVersion(const std::string& path) const;
    int GetServerResType(const std::string& path) const;
    bool GetServerResV(const std::string& path, OUT std::string& md5) const;
    bool GetServerResVV(const std::string& path, OUT std::string& md5, OUT int& svnVersion) const;
    bool GetServerResVT(const std::string& path, OUT std::string& md5, OUT int& resType) const;
    bool GetServerResVVT(const std::string& path, OUT std::string& md5, OUT int& svnVersion, OUT int& resType) const;
    bool GetLocalResV(const std::string& path, OUT std::string& md5) const;
    bool GetLocalResVV(const std::string& path, OUT std::string& md5, OUT int& svnVersion) const;

    /// Whether the server has another version of a resource or package than the installed one.
    bool IsNeedToUpdate(const std::string& path) const;
    /// The same for a resource, except that one which is not installed must also be wanted.
    bool IsNeedToUpdate(const std::string& path, const Ref<GameResVerEntry>& serverEntry, int level, int state) const;
    void CollectNeedToUpdateGameReses(OUT Resources& list, OUT int64_t& totalBytes, int level, int state) const;
    /// The base and common packages to install, sorted as texts. The total includes the installed base packages.
    void CollectUpdatePkgs(OUT Packages& list, OUT int64_t& listBytes, OUT int64_t& totalBytes) const;
    void CollectDLCPkgs(OUT Packages& list) const;
    /// Those of an update package's resource lines that must be applied.
    void CollectResEntrys(std::string_view text, OUT Resources& list, OUT int64_t& totalBytes) const;
    /// Drops the server's resources that this device does not use.
    void ClearServerResVers();
    bool AddLoadResVer(const Ref<GameResVerEntry>& entry);
    bool DelLoadResVer(const std::optional<std::string>& path);

    /// These record the server's entry as installed. The "DLC" form rewrites the file at most every `minLastTime`
    /// seconds, and the "Append" forms only add to it.
    void MarkUpdated(const std::string& path);
    void MarkUpdatedDLC(const std::string& path);
    void MarkAppendUpdated(const std::string& path);
    void MarkAppendUpdatedResEntry(const Ref<GameResVerEntry>& entry) { MarkAppendUpdatedResEntry(Resources{entry}); }
    void MarkAppendUpdatedResEntry(const std::optional<Resources>& entries);
    void MarkPkgUpdated(const std::string& path);
    void MarkConfig(const std::string& key, std::string value);
    /// Takes the server's major version if that is another, and then forgets the packages of both lists. A server list
    /// without a major version changes nothing.
    void UpdateMajorVersion();
    /// `UpdateMajorVersion` for an install that holds every file the server lists: the packages that the new major
    /// version selects carry nothing more, and are recorded as installed in place of being forgotten.
    NO_SCRIPT void UpdateMajorVersionOfCompleteInstall();
    void UpdateResVersByStr(std::string_view text) { UpdateResVersByList(GenResVerDictByStr(text)); }
    void UpdateResVersByList(const Resources& entries);
    bool DelLocalResVer(const std::optional<std::string>& path);

    /// A failed rewrite leaves the old file. A failed append rewrites the whole list and, when that fails too, on a
    /// full device for one, cuts the file back to what it held before; only a file that cannot even be cut is deleted,
    /// so that the next start builds it anew.
    void UpdateLocalVersionFile();
    void AppendLocalVersionFile(std::string_view lines);
    void FlushLocalVersionFile() { UpdateLocalVersionFile(); }

    /// The resource lines of a text, in its order.
    Resources GenResVerDictByStr(std::string_view text) const;
    std::string GenResVersionsContentByDict(const GameVersionList::Resources& resources) const;
    std::string GenPkgVersionsContentByDict(const GameVersionList::Packages& packages) const;

    float lastTime = 0;
    float minLastTime = 5;

private:
    Ref<GameResVerEntry> ServerResource(const std::string& path) const;
    Ref<GameResVerEntry> LocalResource(const std::string& path) const;
    bool IsInstalled(const GameUpdatePkgVerEntry& package) const;
    void SelectPackages(const GameVersionList::Packages& listed, Packages& list, int64_t& listBytes,
                        int64_t& totalBytes) const;
    bool StoreServerResource(const std::string& path);
    /// Rewrites the installed list from memory, under the lock; false, logged, when it cannot.
    bool WriteLocalVersionFile();
    /// Appends lines to the installed list's file, after a line feed when a cut last line lacks one. A failed append
    /// is logged and cut back to the file's size before it, so that no part of a line stays; false then.
    bool AppendLines(std::string_view lines);
    void MergeResources(const GameVersionList& old);
    void MergePackages(const GameVersionList& old);

    /// Guards both lists and the file.
    mutable std::recursive_mutex _mutex;
    GameVersionList _local;
    GameVersionList _server;
    std::string _localGameVersionFilePath;
};

} // namespace Vesk
