#pragma once

#include "platform/io/Json.h"

#include <string>
#include <string_view>

namespace Vesk {

/// What a deployment chooses: one JSON object of dotted names, all of them listed in docs/settings.md. Any thread may
/// use it.
class Settings {
public:
    /// Adds a file's values to those there are. Throws when the file cannot be read, is no JSON object or fails
    /// `Check`, naming the file; then none of its values is taken.
    static void Load(const std::string& path);
    /// Throws DataError, naming the setting and the reason, at the first name that is not a setting or whose value is
    /// of the wrong kind or out of range.
    static void Check(const Json& file);

    static void Set(std::string_view name, Json value);
    /// Null when it is not set.
    static Json Get(std::string_view name);

    /// These throw DataError, naming the setting, when its value is of another kind.
    static bool GetBool(std::string_view name, bool fallback);
    static int64_t GetInteger(std::string_view name, int64_t fallback);
    static double GetNumber(std::string_view name, double fallback);
    static std::string GetString(std::string_view name, std::string fallback = {});
};

} // namespace Vesk
