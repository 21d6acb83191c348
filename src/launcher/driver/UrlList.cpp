#include "launcher/driver/UrlList.h"

#include "core/android/BaseNativeProxy.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "launcher/driver/DriverCommPaths.h"
#include "launcher/driver/DriverConfig.h"
#include "platform/device/Random.h"
#include "platform/device/Time.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/tasks/Task.h"

#include <cmath>
#include <set>
#include <tuple>

namespace Vesk {
namespace {

void LogOddMember(std::string_view name, std::string_view kind) {
    ZLogger::Error("[UrlList] {0} gives {1} as no {2}; it keeps its default", DriverCommPaths::UrlListFilePath, name,
                   kind);
}

std::string TextMember(const Json& json, std::string_view name, std::string fallback) {
    const Json& member = json[name];
    if (member.IsString())
        return member.AsString();
    if (!member.IsNull())
        LogOddMember(name, "text");
    return fallback;
}

/// One line of the configuration as a range "#first-last value".
std::optional<UrlList::ConfigVersionDataPair> ParseRange(std::string_view name, const std::string& value) {
    const std::vector<std::string> bounds = Split(name.substr(1), '-');
    if (bounds.size() != 2 || bounds[0].empty() || bounds[1].empty())
        return std::nullopt;
    return UrlList::ConfigVersionDataPair{UrlList::ConfigVersionData(bounds[0]), UrlList::ConfigVersionData(bounds[1]),
                                          value};
}

/// The host of a content-server entry, which may be written without its scheme.
std::string HostOf(const std::string& entry) {
    return NetHelper::GetUrlAddress(entry.find("://") == std::string::npos ? "http://" + entry : entry);
}

} // namespace

UrlList::ConfigVersionData::ConfigVersionData(std::string_view text) {
    const std::vector<std::string> parts = Split(text, '.');
    for (size_t i = 0; i < parts.size() && i < VER_COUNT; ++i) {
        const std::optional<int32_t> number = ParseInt(parts[i]);
        if (!number) {
            ZLogger::Error("Version 为非法的版本信息字符串（文件版本格式出错{0})", text);
            return;
        }
        verNums[i] = *number;
    }
}

std::string UrlList::ConfigVersionData::ToString() const {
    return Format("{0}.{1}.{2}", verNums[0], verNums[1], verNums[2]);
}

bool UrlList::ConfigVersionData::IsAtLeast(const ConfigVersionData& other) const {
    for (int i = 0; i < VER_COUNT; ++i)
        if (verNums[i] < other.verNums[i])
            return false;
    return true;
}

bool UrlList::ConfigVersionData::IsAtMost(const ConfigVersionData& other) const {
    for (int i = 0; i < VER_COUNT; ++i)
        if (verNums[i] > other.verNums[i])
            return false;
    return true;
}

Ref<UrlList> UrlList::FromJson(std::string_view json) {
    const Json root = Json::TryParse(json);
    if (!root.IsObject())
        return nullptr;
    Ref list = New<UrlList>();
    list->baseUrl = TextMember(root, "baseUrl", list->baseUrl);
    list->configFileUrl = TextMember(root, "configFileUrl", list->configFileUrl);
    list->updateUrl = TextMember(root, "updateUrl", list->updateUrl);
    list->updatePackageUrl = TextMember(root, "updatePackageUrl", list->updatePackageUrl);
    list->versionCustomContent = TextMember(root, "versionCustomContent", list->versionCustomContent);
    list->gameReleaseVersion = TextMember(root, "gameReleaseVersion", list->gameReleaseVersion);
    list->useBackup = TextMember(root, "useBackup", list->useBackup);
    if (const Json& type = root["switchCdnType"]; type.IsInteger())
        list->switchCdnType = static_cast<int>(type.AsInteger());
    else if (!type.IsNull())
        LogOddMember("switchCdnType", "whole number");
    return list;
}

void UrlList::LoadConfig(const std::string& configContent) {
    if (std::exchange(_isFirstLoadConfig, false)) {
        _updateUrlRaw = updateUrl;
        _updatePackageUrlRaw = updatePackageUrl;
    }

    OrderedMap<std::string, std::string> values;
    std::vector<ConfigVersionDataPair> ranges;
    // The file is written by hand on any desktop. A CR ends a line as a LF does, and blanks that trail a value would
    // go into every address made from it. Any other control character, such as the zero bytes of a file saved as
    // UTF-16, makes the line unusable.
    for (const std::string& piece : Split(Replace(configContent, "\r", "\n"), '\n')) {
        const std::string_view line = Trim(piece);
        if (line.empty())
            continue;
        const std::vector<std::string> parts = Split(line, ' ');
        const bool isText = std::ranges::none_of(line, [](char c) { return (c >= 0 && c < ' ') || c == '\x7F'; });
        std::optional<ConfigVersionDataPair> range;
        if (isText && parts.size() == 2 && parts[0].starts_with('#'))
            range = ParseRange(parts[0], parts[1]);
        if (range)
            ranges.push_back(std::move(*range));
        else if (isText && parts.size() == 2 && !parts[0].empty() && !parts[0].starts_with('#'))
            values[parts[0]] = parts[1];
        else
            ZLogger::Error("非法的UrlList配置条目：{0}", line);
    }

    ChooseUpdateValue(values, ranges);
    if (const std::string* base = FindValue(values, "baseUrl"); base && !base->empty() && *base != baseUrl)
        ChangeCdn(*base);
    if (const std::string* backup = FindValue(values, "useBackup")) {
        useBackup = *backup;
        ProcUseBackup();
    }
    const auto unused = [this](std::string_view name, const std::string& value) {
        ZLogger::Error(
            "[UrlList] the configuration {0} gives {1} '{2}', which is no value for it; it is left as it was",
            configFileUrl, name, value);
    };
    if (const std::string* type = FindValue(values, "switchCdnType")) {
        if (const std::optional<int32_t> number = ParseInt(*type))
            switchCdnType = *number;
        else
            unused("switchCdnType", *type);
    }
    // "nan" and "inf" read as numbers, but a wait or a watch of them never ends. A watch below 0 ended the pings before
    // their first frame, so that the switch by ping never followed any server, without a word.
    for (const auto& [name, field, mayBeNegative] :
         {std::tuple{"scWaitTime", &_scWaitTime, true}, std::tuple{"scWatchTime", &_scWatchTime, false}})
        if (const std::string* text = FindValue(values, name)) {
            if (const std::optional<float> seconds = ParseFloat(*text);
                seconds && std::isfinite(*seconds) && (mayBeNegative || *seconds >= 0))
                *field = *seconds;
            else
                unused(name, *text);
        }
}

void UrlList::ChooseUpdateValue(const OrderedMap<std::string, std::string>& values,
                                const std::vector<ConfigVersionDataPair>& ranges) {
    std::string version = BaseNativeProxy::CommonCallNative("UtilsManager.getVersionName", "");
    if (version.empty())
        version = "9.0.0";

    std::optional<std::string> value;
    if (const std::string* own = FindValue(values, version))
        value = *own;
    if (!value) {
        const ConfigVersionData installed(version);
        for (const ConfigVersionDataPair& range : ranges)
            if (installed.IsAtLeast(range.begin) && installed.IsAtMost(range.end)) {
                value = range.value;
                break;
            }
    }
    if (!value) {
        const std::string* fallback = FindValue(values, "default");
        value = fallback ? *fallback : "public";
        ZLogger::Info("config中没有【{0}】版本的记录，使用默认指向：{1}", version, *value);
    }

    // Each address takes its value as soon as it is made: a slip in the package address must not leave the address
    // of single files with its "{1}", from which no file can be fetched.
    try {
        updateUrl = Format(_updateUrlRaw, "{0}", *value);
        updatePackageUrl = Format(_updatePackageUrlRaw, "{0}", *value);
    } catch (const std::exception& error) {
        ZLogger::Error("由配置更新 Url 失败: {0}", error.what());
    }
}

void UrlList::ChangeCdn(std::string newBaseUrl) {
    // Taken by value, as the new base may be one of the addresses that the replacement rewrites.
    const std::string oldBaseUrl = baseUrl;
    ReplaceEntry(oldBaseUrl, newBaseUrl);
    baseUrl = std::move(newBaseUrl);
}

void UrlList::ChangeCdn(std::string newBaseUrl, std::string newConfigFileUrl, std::string newUpdateUrl,
                        std::string newUpdatePackageUrl) {
    baseUrl = std::move(newBaseUrl);
    configFileUrl = std::move(newConfigFileUrl);
    updateUrl = std::move(newUpdateUrl);
    updatePackageUrl = std::move(newUpdatePackageUrl);
}

void UrlList::ProcUseBackup() {
    if (!useBackup.empty()) {
        std::vector<std::string> entries = Split(useBackup, '|');
        // A blank beside a bar, as in "h1 | h2", would go into every address at a switch, and an empty entry would
        // wipe the host out of them.
        for (std::string& entry : entries)
            entry = Trim(entry);
        std::erase(entries, std::string());
        if (entries.size() >= 2)
            _cdnStrArray = std::move(entries);
        // An entry may lie inside another, as "game.test" in "cdn.game.test": of the entries in the base, the
        // longest is the server in use, or a switch from the shorter one would write it into the longer.
        size_t longest = 0;
        for (size_t i = 0; i < _cdnStrArray.size(); ++i)
            if (_cdnStrArray[i].size() > longest && baseUrl.find(_cdnStrArray[i]) != baseUrl.npos) {
                _curCdnUseIdx = static_cast<int>(i);
                longest = _cdnStrArray[i].size();
            }
    }
    // An index kept from an earlier, longer list would point past this one.
    if (_curCdnUseIdx >= static_cast<int>(_cdnStrArray.size()))
        _curCdnUseIdx = -1;
    if (_curCdnUseIdx < 0)
        ZLogger::Warning("useBackup format error({0})(can't switch cdn)", useBackup);
    EndBGTask();
    _hasProcUseBackup = true;
}

bool UrlList::HasCdnBackup() {
    if (!_hasProcUseBackup)
        ProcUseBackup();
    return _curCdnUseIdx >= 0;
}

int UrlList::SwitchCdnState() {
    if (!_hasProcUseBackup)
        ProcUseBackup();
    // A script may have stopped the pings with every other task, which leaves them remembered. They start again, on
    // fresh pings: the task that brings the look-ups' answers to the old ones may have been stopped before they came.
    if (_curBGTask && !_curBGTask->isRunning()) {
        _curBGTask = nullptr;
        if (const Ref pings = std::exchange(_aps, nullptr))
            pings->Destroy();
    }
    if (switchCdnType == DriverConfig::UL_SCT_AUTOPINGSELECT && !_curBGTask)
        _curBGTask = BaseCoroutineHelper::Instance()->StartCoroutine(BGPingCdnTask(_scWaitTime, _scWatchTime));
    return ChangeCdnInner(false);
}

void UrlList::EndBGTask() {
    if (const Ref task = std::exchange(_curBGTask, nullptr)) {
        task->Stop();
        _hasAutoChangeCdnUseIdx = false;
    }
    if (const Ref pings = std::exchange(_aps, nullptr))
        pings->Destroy();
}

Routine UrlList::BGPingCdnTask(float waitTime, float watchTime) {
    if (_curCdnUseIdx < 0) {
        _curBGTask = nullptr;
        co_return;
    }
    std::vector<std::string> hosts;
    for (const std::string& entry : _cdnStrArray)
        if (std::string host = HostOf(entry); !host.empty())
            hosts.push_back(std::move(host));
    // A host whose look-up found nothing, on a device that was offline say, is looked up again: the set alone would
    // rank without it for the rest of the run, and without any host when none had answered.
    if (_aps && _aps->SortAddresses().size() < std::set(hosts.begin(), hosts.end()).size())
        std::exchange(_aps, nullptr)->Destroy();
    if (_aps)
        _aps->Start();
    else
        _aps = NetHelper::GetAddressPings(hosts, true);
    const float start = Time::unscaledTime();
    float lastSort = 0;
    while (true) {
        const float now = Time::unscaledTime();
        if (now > start + waitTime) {
            if (switchCdnType != DriverConfig::UL_SCT_AUTOPINGSELECT)
                break;
            if (now > lastSort + 0.5f) {
                _curSortedAddresses = _aps->SortAddresses();
                lastSort = now;
                // Hosts that have not answered keep the order in which their look-ups came back, which says nothing
                // of their speed: a device whose pings all go unanswered would move to the first of them.
                if (const auto fastest = _aps->GetFirstIP(); fastest && _aps->isPingDone(*fastest))
                    ChangeCdnInner(true);
                if (_curSortedAddresses.size() == _cdnStrArray.size() && _aps->IsAllPingDone())
                    break;
            }
        }
        if (now > start + watchTime)
            break;
        co_await NextFrame();
    }
    if (_aps)
        _aps->Stop();
    _curBGTask = nullptr;
}

int UrlList::ChangeCdnInner(bool isAutoChange) {
    const int count = static_cast<int>(_cdnStrArray.size());
    const int current = _curCdnUseIdx;
    if (current < 0 || current >= count)
        return DriverConfig::UL_SCS_NOSWITCH;
    const auto next = [count](int index) { return index + 1 >= count ? 0 : index + 1; };
    // A host may lie inside another's entry, as "game.test" in "cdn.game.test": its own entry comes first.
    const auto entryOf = [this](const std::string& host) {
        int containing = -1;
        for (size_t i = 0; i < _cdnStrArray.size(); ++i) {
            if (HostOf(_cdnStrArray[i]) == host)
                return static_cast<int>(i);
            if (containing < 0 && _cdnStrArray[i].find(host) != std::string::npos)
                containing = static_cast<int>(i);
        }
        return containing;
    };

    int chosen = current;
    if (switchCdnType == DriverConfig::UL_SCT_AUTOPINGSELECT && isAutoChange) {
        if (!_curSortedAddresses.empty())
            if (const int fastest = entryOf(_curSortedAddresses.front()); fastest >= 0)
                chosen = fastest;
        if (!_hasAutoChangeCdnUseIdx) {
            if (chosen == current)
                return DriverConfig::UL_SCS_NOSWITCH;
            _hasAutoChangeCdnUseIdx = true;
        }
    } else if (switchCdnType == DriverConfig::UL_SCT_AUTOPINGSELECT) {
        // The server that the ping task just chose gets the retry.
        if (std::exchange(_hasAutoChangeCdnUseIdx, false))
            return DriverConfig::UL_SCS_NOSWITCH;
        chosen = -1;
        for (const std::string& host : _curSortedAddresses)
            if (const int entry = entryOf(host); entry >= 0 && entry != current) {
                chosen = entry;
                break;
            }
        if (chosen < 0)
            chosen = next(current);
    } else if (switchCdnType == DriverConfig::UL_SCT_RANDOM) {
        const int drawn = Random::Range(0, count);
        chosen = drawn != current ? drawn : next(drawn);
    } else {
        chosen = next(current);
    }
    if (chosen == current)
        return DriverConfig::UL_SCS_NOSWITCH;

    const std::string from = _cdnStrArray[current], to = _cdnStrArray[chosen];
    ReplaceEntry(from, to);
    _curCdnUseIdx = chosen;
    return chosen == 0 ? DriverConfig::UL_SCS_TOCOMCDN : DriverConfig::UL_SCS_TOBAKCDN;
}

void UrlList::ReplaceEntry(const std::string& from, const std::string& to) {
    baseUrl = Replace(baseUrl, from, to);
    configFileUrl = Replace(configFileUrl, from, to);
    updateUrl = Replace(updateUrl, from, to);
    updatePackageUrl = Replace(updatePackageUrl, from, to);
}

} // namespace Vesk
