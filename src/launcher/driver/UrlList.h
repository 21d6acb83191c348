#pragma once

#include "net/dns/NetHelper.h"
#include "platform/object/Containers.h"
#include "platform/object/Object.h"
#include "platform/tasks/Routine.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Vesk {

/// Every content-server address of the client: read from the package's address list, then fitted to the installed
/// application by the text configuration that the content server gives. It also keeps the list of content servers and
/// moves the addresses from one to another after failed downloads. Main thread only.
class SCRIPT_CLASS("Vesk") UrlList final : public Object {
public:
    /// A version "major.minor.patch".
    struct SCRIPT_CLASS() ConfigVersionData {
        static constexpr int VER_COUNT = 3;

        ConfigVersionData() = default;
        /// Parts past the third are ignored and missing ones are 0. A part that is no number is logged, and ends the
        /// reading.
        explicit ConfigVersionData(std::string_view text);

        std::string ToString() const;
        /// Each part on its own: at least, or at most, the part at the same place.
        bool IsAtLeast(const ConfigVersionData& other) const;
        bool IsAtMost(const ConfigVersionData& other) const;

        std::array<int, VER_COUNT> verNums{};
    };

    /// A range of versions in the configuration, with its value.
    struct SCRIPT_CLASS() ConfigVersionDataPair {
        ConfigVersionData begin;
        ConfigVersionData end;
        std::string value;
    };

    CONSTRUCTOR static Ref<UrlList> Create() { return New<UrlList>(); }
    /// From the address list's JSON text. Members that are missing or of another kind keep their defaults; a text that
    /// is no JSON object gives none.
    NO_SCRIPT static Ref<UrlList> FromJson(std::string_view json);

    /// Applies a configuration text, which may be empty: puts the value for the installed application's version into
    /// the update addresses, and takes its base address and content-server list.
    void LoadConfig(const std::string& configContent);
    /// Replaces the current base address in the three other addresses by this one. An empty current base replaces
    /// nothing.
    void ChangeCdn(std::string newBaseUrl);
    void ChangeCdn(std::string newBaseUrl, std::string newConfigFileUrl, std::string newUpdateUrl,
                   std::string newUpdatePackageUrl);
    /// Builds the content-server list from `useBackup`. Empty entries are dropped.
    void ProcUseBackup();
    bool HasCdnBackup();
    /// After a failed download: moves to another content server, and says whether it did, to the first (1) or to a
    /// backup (2).
    PATCHABLE int SwitchCdnState();
    void EndBGTask();
    /// The switch itself, after a failure or from the ping task.
    PATCHABLE int ChangeCdnInner(bool isAutoChange);
    /// Pings the content servers' hosts and follows the fastest, from `waitTime` seconds of unscaled time until all
    /// answered or `watchTime` passed.
    Routine BGPingCdnTask(float waitTime, float watchTime);

    /// The content-server entries in force, and the index of the one in use (-1: switching is off).
    PROPERTY const std::vector<std::string>& cdnList() const { return _cdnStrArray; }
    PROPERTY int curCdnUseIdx() const { return _curCdnUseIdx; }
    /// The ping task's answer: the hosts of the entries, fastest first. The ping task sets it.
    NO_SCRIPT void SetSortedAddresses(std::vector<std::string> hosts) { _curSortedAddresses = std::move(hosts); }

    std::string baseUrl;
    /// May hold "{0}", for a text that defeats caches.
    std::string configFileUrl;
    /// The configuration puts its value in place of "{1}"; "{0}" stays for each file.
    std::string updateUrl;
    std::string updatePackageUrl;
    std::string versionCustomContent;
    std::string gameReleaseVersion;
    /// Content servers separated by vertical bars. An entry is the part of the addresses that differs between them.
    std::string useBackup;
    int switchCdnType = 0;

private:
    void ChooseUpdateValue(const OrderedMap<std::string, std::string>& values,
                           const std::vector<ConfigVersionDataPair>& ranges);
    void ReplaceEntry(const std::string& from, const std::string& to);

    float _scWaitTime = 5;
    float _scWatchTime = 60;
    std::string _updateUrlRaw;
    std::string _updatePackageUrlRaw;
    bool _isFirstLoadConfig = true;
    std::vector<std::string> _cdnStrArray;
    int _curCdnUseIdx = -1;
    bool _hasProcUseBackup = false;
    std::vector<std::string> _curSortedAddresses;
    Ref<NetHelper::AddressPings> _aps;
    Ref<Task> _curBGTask;
    bool _hasAutoChangeCdnUseIdx = false;
};

} // namespace Vesk
