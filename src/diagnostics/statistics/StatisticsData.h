#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"

#include <string>

namespace Vesk {

/// Who is reporting, as the scripts give it at login. The key signs the reports and is never sent.
class SCRIPT_CLASS("PerformanceStatic") StatisticsBasicData final : public Object {
public:
    std::string Game;
    std::string Platform;
    std::string Server;
    std::string Version;
    std::string Key;
    std::string RoleId;
    std::string UserId;
};

/// The figures of one info report.
class SCRIPT_CLASS("PerformanceStatic") InfoStatisticsData final : public Object {
public:
    static constexpr size_t MaxMessageLength = 100;

    float Fps = 0;
    float AverageFps = 0;
    int LowFpsCounter = 0;
    uint64_t AvailablePhysicalKB = 0;
    uint64_t UsedPhysicalKB = 0;
    uint64_t PeakUsedPhysicalKB = 0;
    int Ping = 0;
    int MaxPing = 0;
    int AveragePing = 0;
    float Temperature = 0;
    /// At most 100 characters.
    std::string Msg;

    /// "fps=..&avg_fps=..&..&msg=..", the values as they stand.
    std::string ToString() const override;
    /// The same with each value escaped for a query.
    NO_SCRIPT std::string ToQuery() const;

private:
    std::string Text(bool escaped) const;
};

/// The pairs of each event type, in the order they were added. The three types of `EventDefine` start empty.
class SCRIPT_CLASS("PerformanceStatic") EventStatisticsData final : public Object {
public:
    EventStatisticsData();

    OrderedMap<std::string, OrderedMap<std::string, std::string>> Value;

    /// "key=TYPE&value={"k":"v",...}", an empty object for a type that has no map.
    std::string ToText(const std::string& type) const;
    /// The same with the type and the object each escaped for a query.
    NO_SCRIPT std::string ToQuery(const std::string& type) const;

    /// The pairs as a JSON object; quotation marks, backslashes and control characters are escaped.
    NO_SCRIPT static std::string ToJson(const OrderedMap<std::string, std::string>& pairs);
};

} // namespace Vesk
