/*
 * Keeps the settings in one JSON object behind a mutex, and checks files against a table that
 * gives each known name a rule. Loading parses a file, checks it as a whole and only then stores
 * its values one by one. The typed getters fetch a value under the lock and convert it after the
 * lock is released. Storing a single value runs no rule, so a getter can still meet one of the
 * wrong kind.
 */
#include "platform/device/Settings.h"

#include "platform/io/File.h"
#include "platform/net/IpAddress.h"
#include "platform/object/Format.h"
#include "platform/text/Base64.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

namespace Vesk {
namespace {

// Guards `values`, and is held for a single read or write only. It is not recursive, so nothing
// that runs under it may call `Get` or `Set`.
std::mutex valuesMutex;
Json values;

// `as` is the Json member function that converts the value. A setting that is stored as null gives
// the fallback, just as one that was not set.
template <class T, class Accessor>
T GetAs(std::string_view name, T fallback, Accessor as) {
    const Json value = Settings::Get(name);
    try {
        return value.IsNull() ? std::move(fallback) : (value.*as)();
    } catch (const DataError& error) {
        // The conversion knows only the value, so the name is added here, where both are known.
        throw DataError(Format("Setting \"{0}\": {1}", name, error));
    }
}

/// What a setting's value must be: empty when it is fine, otherwise the reason.
using Rule = std::string (*)(const Json& value);

std::string Boolean(const Json& value) {
    return value.IsBool() ? "" : "it must be true or false";
}

std::string Text(const Json& value) {
    return value.IsString() ? "" : "it must be a text";
}

std::string Texts(const Json& value) {
    if (!value.IsArray() || !std::ranges::all_of(value.AsArray(), &Json::IsString))
        return "it must be a list of texts";
    return "";
}

// Both bounds are included: `Integer<0, 8>` takes 0 and 8 and refuses 9. The default upper bound
// keeps a checked value within a 32-bit int. The kind is tested first, so the number is read only
// from an integer.
template <int64_t Least, int64_t Most = std::numeric_limits<int32_t>::max()>
std::string Integer(const Json& value) {
    if (!value.IsInteger() || value.AsInteger() < Least || value.AsInteger() > Most)
        return Format("it must be a whole number from {0} to {1}", Least, Most);
    return "";
}

/// A layer is a bit of a 32-bit mask, so a name past the 32nd would name no layer.
std::string LayerNames(const Json& value) {
    constexpr size_t Most = 32;
    // The kind comes first, since the count below needs a list. 32 names pass, and 33 are refused
    // with both numbers in the reason.
    if (std::string reason = Texts(value); !reason.empty())
        return reason;
    if (const size_t count = value.AsArray().size(); count > Most)
        return Format("it must name at most {0} layers, not {1}", Most, count);
    return "";
}

std::string Positive(const Json& value) {
    return value.IsNumber() && value.AsNumber() > 0 ? "" : "it must be a number above 0";
}

/// 256 bytes in Base64; an empty text leaves the built-in table.
std::string ByteTable(const Json& value) {
    constexpr size_t Length = 256;
    if (!value.IsString())
        return Format("it must be a text of {0} bytes in Base64", Length);
    if (value.AsString().empty())
        return "";
    try {
        // What counts is the decoded length, not the text's: 256 bytes take 344 characters of
        // padded Base64.
        if (const size_t length = DecodeBase64(value.AsString()).size(); length != Length)
            return Format("it must hold {0} bytes, not {1}", Length, length);
    } catch (const DataError&) {
        // A decoding failure becomes a reason like the others, so that `Check` can put the
        // setting's name before it.
        return "it is not Base64";
    }
    return "";
}

std::string Ipv4Address(const Json& value) {
    // A value that is no text is never parsed and ends as no address. An IPv6 address does parse,
    // and is refused by the test below.
    const std::optional<IpAddress> address = value.IsString() ? IpAddress::Parse(value.AsString()) : std::nullopt;
    return address && address->IsV4() ? "" : "it must be an IPv4 address";
}

/// The key library hands out a key byte by byte, and a key of another length would be padded or cut to a key that
/// nothing was encrypted with.
std::string DesKey(const Json& value) {
    constexpr size_t Length = 8;
    if (!value.IsString())
        return Format("it must be a text of {0} bytes", Length);
    // Counts bytes, not characters: with one letter of two bytes in UTF-8, only six ASCII
    // characters fit beside it.
    if (const size_t length = value.AsString().size(); length != Length)
        return Format("it must be a text of {0} bytes, not {1}", Length, length);
    return "";
}

std::string GpuTiming(const Json& value) {
    if (!value.IsString() ||
        (!value.AsString().empty() && value.AsString() != "unsupported" && value.AsString() != "missing"))
        return R"(it must be "", "unsupported" or "missing")";
    return "";
}

/// Every setting there is, as docs/settings.md lists them.
const std::map<std::string, Rule, std::less<>> rules = {
    {"android.versionName", Text},
    {"application.platform", Text},
    {"application.version", Text},
    {"avatars.urlPrefix", Text},
    {"deskey.index", DesKey},
    {"deskey.resource", DesKey},
    {"device.model", Text},
    {"device.name", Text},
    {"device.supportsAstc", Boolean},
    {"device.type", Text},
    {"deviceFont", Text},
    {"graphics.androidOpenGL", Boolean},
    {"graphics.antiAliasing", Integer<0, 8>},
    {"graphics.floatTargets", Boolean},
    {"graphics.gpuTiming", GpuTiming},
    {"graphics.linearColorSpace", Boolean},
    {"graphics.maximumLOD", Integer<0>},
    {"graphics.memorySize", Integer<0>},
    {"graphics.mobilePlatform", Boolean},
    {"graphics.qualityLevel", Integer<0>},
    {"graphics.shaderLevel", Integer<0>},
    {"graphics.shadowDistance", Positive},
    {"graphics.shadowResolution", Integer<0, 3>},
    {"layers", LayerNames},
    {"net.ipEchoServices", Texts},
    {"net.multicastGroup", Ipv4Address},
    {"net.openingMarker", Integer<0, 0xFFFF>},
    {"net.scrambleTable", ByteTable},
    {"scramble.key", Integer<0>},
    {"scramble.table", ByteTable},
    {"screen.dpi", Positive},
    {"screen.refreshRate", Integer<1>},
    {"screenshots.folder", Text},
    {"screenshots.moments", Texts},
    {"sortingLayers", Texts},
    {"telemetry.apmHost", Text},
    {"telemetry.apmKey", Text},
    {"telemetry.errorLogHost", Text},
    {"telemetry.errorLogKey", Text},
    {"telemetry.statisticsHost", Text},
    {"web.certificateFile", Text},
};

} // namespace

void Settings::Load(const std::string& path) {
    try {
        const Json file = Json::Parse(ReadTextFile(path));
        // Must come before the first `Set`: a bad last entry would otherwise be found after the
        // earlier ones had been stored.
        Check(file);
        // Each value is stored under a lock of its own, so another thread may see some of the
        // file's values before the rest are in.
        for (const auto& [name, value] : file.AsObject())
            Set(name, value);
    } catch (const DataError& error) {
        // Puts the path before the message, which for a failed check already holds the setting's
        // name and the reason.
        throw DataError(Format("{0}: {1}", path, error));
    }
}

// Stores nothing, so a file can be checked without being loaded. A null value is refused too,
// because no rule accepts null.
void Settings::Check(const Json& file) {
    for (const auto& [name, value] : file.AsObject()) {
        const auto rule = rules.find(name);
        if (rule == rules.end())
            throw DataError(Format("there is no setting \"{0}\"", name));
        if (const std::string reason = rule->second(value); !reason.empty())
            throw DataError(Format("the setting \"{0}\" is wrong: {1}", name, reason));
    }
}

// Neither the name nor the value is checked here. A caller that wants the rules applied has to run
// `Check` first.
void Settings::Set(std::string_view name, Json value) {
    std::scoped_lock lock(valuesMutex);
    values.Set(name, std::move(value));
}

Json Settings::Get(std::string_view name) {
    std::scoped_lock lock(valuesMutex);
    // The result is built before the lock is released, which is why this returns a value and not a
    // reference into `values`.
    return values[name];
}

bool Settings::GetBool(std::string_view name, bool fallback) {
    return GetAs(name, fallback, &Json::AsBool);
}

int64_t Settings::GetInteger(std::string_view name, int64_t fallback) {
    return GetAs(name, fallback, &Json::AsInteger);
}

double Settings::GetNumber(std::string_view name, double fallback) {
    return GetAs(name, fallback, &Json::AsNumber);
}

std::string Settings::GetString(std::string_view name, std::string fallback) {
    return GetAs(name, std::move(fallback), &Json::AsString);
}

} // namespace Vesk
