#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Marks.h"

#include <optional>
#include <string>

namespace Vesk {

/// The "#config" line of a game version list.
class SCRIPT_CLASS("Vesk") GameVersionConfigData {
public:
    static constexpr std::string_view HEAD_STR = "#config";
    static constexpr std::string_view DELIM_CHAR = ",";
    static constexpr std::string_view DICT_CHAR = ":";

    /// Replaces all values. An item without exactly one colon is ignored.
    void CreateFromStr(std::string_view line);
    /// Empty when there has been neither a line nor a value.
    std::string ToConfigDataStr() const;
    /// Appends the line, if there is one, and a line feed.
    NO_SCRIPT void WriteToSW(std::string& text) const;

    std::optional<std::string> GetValue(const std::string& key) const;
    void SetValue(const std::string& key, std::string value);

    NO_SCRIPT std::optional<OrderedMap<std::string, std::string>> dataDict;
};

} // namespace Vesk
