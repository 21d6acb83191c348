#include "diagnostics/statistics/StatisticsData.h"

#include "diagnostics/statistics/StatisticsDefines.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

namespace Vesk {
namespace {

std::string Value(const std::string& text, bool escaped) {
    return escaped ? PercentEncode(text) : text;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += Format("\\u{0:X4}", static_cast<int>(c));
            else
                out += c;
        }
    }
    out += '"';
}

} // namespace

std::string InfoStatisticsData::ToString() const {
    return Text(false);
}

std::string InfoStatisticsData::ToQuery() const {
    return Text(true);
}

std::string InfoStatisticsData::Text(bool escaped) const {
    return Format("fps={0}&avg_fps={1}&low_fps_cnt={2}&ap={3}&up={4}&pup={5}&ping={6}&max_ping={7}&avg_ping={8}"
                  "&temp={9}&msg={10}",
                  Fps, AverageFps, LowFpsCounter, AvailablePhysicalKB, UsedPhysicalKB, PeakUsedPhysicalKB, Ping,
                  MaxPing, AveragePing, Temperature, Value(Msg, escaped));
}

EventStatisticsData::EventStatisticsData() {
    for (const std::string_view type : {EventDefine::DeviceInfo, EventDefine::Runtime, EventDefine::Cutom})
        Value[std::string(type)];
}

std::string EventStatisticsData::ToJson(const OrderedMap<std::string, std::string>& pairs) {
    std::string json = "{";
    for (const auto& [key, value] : pairs) {
        AppendJsonString(json, key);
        json += ':';
        AppendJsonString(json, value);
        json += ',';
    }
    if (json.size() > 1)
        json.pop_back();
    return json + "}";
}

std::string EventStatisticsData::ToText(const std::string& type) const {
    const auto found = Value.find(type);
    return Format("key={0}&value={1}", type, found == Value.end() ? "{}" : ToJson(found->second));
}

std::string EventStatisticsData::ToQuery(const std::string& type) const {
    const auto found = Value.find(type);
    return Format("key={0}&value={1}", PercentEncode(type),
                  PercentEncode(found == Value.end() ? "{}" : ToJson(found->second)));
}

} // namespace Vesk
