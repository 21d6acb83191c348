#include "core/utilities/ColorConst.h"

#include "platform/object/Format.h"

namespace Vesk {

const OrderedMap<std::string, std::string>& ColorConst::FaceKeyValue() {
    static constexpr std::pair<std::string_view, std::string_view> codes[] = {
        {"#r", "\n"},       {"#GS", GREENSHALLOW}, {"#RS", REDSHALLOW}, {"#BL", BLACK},     {"#BC", BLUECHAT},
        {"#GD", GREENDEEP}, {"#GG", GREENGREEN},   {"#GR", GRAY},       {"#GB", GRAYBLACK}, {"#BR", BROWN},
        {"#W", WHITE},      {"#Y", YELLOW},        {"#G", GREEN},       {"#R", RED},        {"#B", BLUE},
        {"#P", PURPLE},     {"#n", COLOR_END},
    };
    static const auto table = [] {
        OrderedMap<std::string, std::string> built;
        for (const auto& [code, value] : codes)
            built.emplace(code, value);
        return built;
    }();
    return table;
}

std::string ColorConst::FormateColor(const std::string& srcStr, const std::string& colorStr) {
    return Format(colorStr, srcStr);
}

} // namespace Vesk
