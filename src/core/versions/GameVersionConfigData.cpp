#include "core/versions/GameVersionConfigData.h"

#include "platform/object/Text.h"

namespace Vesk {

void GameVersionConfigData::CreateFromStr(std::string_view line) {
    dataDict.emplace();
    const std::vector<std::string> items = Split(line, DELIM_CHAR[0]);
    for (const std::string& item : std::span(items).subspan(1))
        if (const std::vector<std::string> pair = Split(item, DICT_CHAR[0]); pair.size() == 2)
            SetValue(pair[0], pair[1]);
}

std::string GameVersionConfigData::ToConfigDataStr() const {
    if (!dataDict)
        return "";
    std::string line(HEAD_STR);
    for (const auto& [key, value] : *dataDict)
        line.append(DELIM_CHAR).append(key).append(DICT_CHAR).append(value);
    return line;
}

void GameVersionConfigData::WriteToSW(std::string& text) const {
    if (dataDict)
        text.append(ToConfigDataStr()).push_back('\n');
}

std::optional<std::string> GameVersionConfigData::GetValue(const std::string& key) const {
    const std::string* value = dataDict ? FindValue(*dataDict, key) : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

void GameVersionConfigData::SetValue(const std::string& key, std::string value) {
    if (!dataDict)
        dataDict.emplace();
    (*dataDict)[key] = std::move(value);
}

} // namespace Vesk
