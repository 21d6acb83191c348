/*
 * Turns the figures of an info report and the pairs of an event type into key=value text, plain or
 * percent-encoded. Both forms of a report are built from the same figures or the same JSON, so
 * they differ only in the escaping.
 */
#include "diagnostics/statistics/StatisticsData.h"

#include "diagnostics/statistics/StatisticsDefines.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

namespace Vesk {
namespace {

// The member Value of EventStatisticsData hides this function inside that class.
std::string Value(const std::string& text, bool escaped) {
    return escaped ? PercentEncode(text) : text;
}

} // namespace

std::string InfoStatisticsData::ToString() const {
    return Text(false);
}

std::string InfoStatisticsData::ToQuery() const {
    return Text(true);
}

std::string InfoStatisticsData::Text(bool escaped) const {
    // Only Msg is free text: unescaped, the message "a&b=1" would read as a further pair in a
    // query, while escaped it becomes "a%26b%3D1".
    return Format("fps={0}&avg_fps={1}&low_fps_cnt={2}&ap={3}&up={4}&pup={5}&ping={6}&max_ping={7}&avg_ping={8}"
                  "&temp={9}&msg={10}",
                  Fps, AverageFps, LowFpsCounter, AvailablePhysicalKB, UsedPhysicalKB, PeakUsedPhysicalKB, Ping,
                  MaxPing, AveragePing, Temperature, Value(Msg, escaped));
}

EventStatisticsData::EventStatisticsData() {
    // The subscript alone inserts an empty map, and this order becomes the order of the types.
    for (const std::string_view type : {EventDefine::DeviceInfo, EventDefine::Runtime, EventDefine::Cutom})
        Value[std::string(type)];
}

std::string EventStatisticsData::ToJson(const OrderedMap<std::string, std::string>& pairs) {
    Json::Members members;
    members.reserve(pairs.size());
    for (const auto& [key, value] : pairs)
        members.push_back({key, value});
    return Json(std::move(members)).ToString();
}

std::string EventStatisticsData::ToText(const std::string& type) const {
    // A look-up with find leaves an unknown type out of the map, which a const method could not
    // add anyway.
    const auto found = Value.find(type);
    return Format("key={0}&value={1}", type, found == Value.end() ? "{}" : ToJson(found->second));
}

std::string EventStatisticsData::ToQuery(const std::string& type) const {
    const auto found = Value.find(type);
    // The JSON is built first and then escaped whole, so {"a":"1"} becomes
    // %7B%22a%22%3A%221%22%7D.
    return Format("key={0}&value={1}", PercentEncode(type),
                  PercentEncode(found == Value.end() ? "{}" : ToJson(found->second)));
}

} // namespace Vesk
