#include "app/game/UMainHelper.h"

#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/object/Text.h"
#include "platform/text/Regex.h"

namespace Vesk {

int UMainHelper::CheckResVarLevel() {
    return Settings::GetBool("device.supportsAstc", false) ? 1 : 0;
}

int UMainHelper::CheckExtraResType() {
    const std::string system = SystemInfo::operatingSystem();
    const auto match = Regex(R"(Android OS (?<VersionNum>\d+))").Match(system);
    if (!match)
        return 1;
    const int version = ParseInt(match->Group("VersionNum")).value_or(0);
    return version > 5 && version != 9 ? 1 : 0;
}

} // namespace Vesk
