#include "platform/device/Settings.h"

#include "platform/io/File.h"
#include "platform/object/Format.h"

#include <mutex>

namespace Vesk {
namespace {

std::mutex valuesMutex;
Json values;

template <class T, class Accessor>
T GetAs(std::string_view name, T fallback, Accessor as) {
    const Json value = Settings::Get(name);
    try {
        return value.IsNull() ? std::move(fallback) : (value.*as)();
    } catch (const DataError& error) {
        throw DataError(Format("Setting \"{0}\": {1}", name, error));
    }
}

} // namespace

void Settings::Load(const std::string& path) {
    try {
        const Json file = Json::Parse(ReadTextFile(path));
        for (const auto& [name, value] : file.AsObject())
            Set(name, value);
    } catch (const DataError& error) {
        throw DataError(Format("{0}: {1}", path, error));
    }
}

void Settings::Set(std::string_view name, Json value) {
    std::scoped_lock lock(valuesMutex);
    values.Set(name, std::move(value));
}

Json Settings::Get(std::string_view name) {
    std::scoped_lock lock(valuesMutex);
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
