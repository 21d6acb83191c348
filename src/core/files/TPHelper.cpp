#include "core/files/TPHelper.h"

#include "core/logging/ZLogger.h"
#include "platform/io/Json.h"
#include "platform/object/Text.h"

#include <map>

namespace Vesk {

namespace {

std::map<std::string, std::string, std::less<>> i18nContent;

} // namespace

std::string TPHelper::GetTPPath(std::string_view path, std::string_view variant) {
    return std::string(THEAMEPARK_PREFIX).append(variant).append("/").append(path);
}

Routine TPHelper::InitI18NContent() {
    if (!loadI18NFile)
        throw Error("The launcher's texts cannot be loaded without the resource layer");
    ZLogger::Info("Reading the INContent JSON file from the package and the persistent folder");
    return loadI18NFile(GetTPMapPath("Arbor/Driver/INContent.ab"));
}

std::string TPHelper::I18NGetContent(std::optional<std::string_view> key) {
    if (!key)
        return "";
    const std::string* text = FindValue(i18nContent, *key);
    return text ? *text : std::string(*key);
}

void TPHelper::ClearI18NContent() {
    i18nContent.clear();
}

bool TPHelper::SetI18NContent(std::string_view json) {
    const Json texts = Json::TryParse(WithoutByteOrderMark(json));
    if (!texts.IsObject())
        return false;
    // An entry that is no text shows its key, as a missing one does; the release's other texts still stand, where
    // refusing the table put every launcher dialog in keys for one slip.
    std::vector<std::string> odd;
    i18nContent.clear();
    for (const auto& [key, text] : texts.AsObject())
        if (text.IsString())
            i18nContent[key] = text.AsString();
        else
            odd.push_back(key);
    if (!odd.empty())
        ZLogger::Error("[TPHelper] the launcher text table gives no text for {0}", Join(odd, ", "));
    return true;
}

} // namespace Vesk
