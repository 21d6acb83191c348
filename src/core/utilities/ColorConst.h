#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Marks.h"

#include <string>

namespace Vesk {

/// The colours of rich text, with the single quotes that the markup expects.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ColorConst {
public:
    static constexpr std::string_view COLOR_START_PRE = "<color=";
    static constexpr std::string_view COLOR_START_END = ">";
    static constexpr std::string_view COLOR_END = "</color>";

    static constexpr std::string_view WHITE = "'#FFFFFF'";
    static constexpr std::string_view YELLOW = "'#FFFF00'";
    static constexpr std::string_view RED = "'#FF0000'";
    static constexpr std::string_view BLUE = "'#1E90FF'";
    static constexpr std::string_view BLUECHAT = "'#8CE3BE'";
    static constexpr std::string_view GREEN = "'#00CC1D'";
    static constexpr std::string_view PURPLE = "'#FF83FA'";
    static constexpr std::string_view GREENSHALLOW = "'#52ff8b'";
    static constexpr std::string_view REDSHALLOW = "'#ff9d93'";
    static constexpr std::string_view BLACK = "'#000000'";
    static constexpr std::string_view GREENDEEP = "'#6E8A7F'";
    static constexpr std::string_view GREENGREEN = "'#61ad9a'";
    static constexpr std::string_view GRAY = "'#696969'";
    static constexpr std::string_view GRAYBLACK = "'#636E7F'";
    static constexpr std::string_view BROWN = "'#8B4513'";

    /// The markup's short codes and what they stand for. A two-letter code comes before its one-letter prefix.
    PROPERTY static const OrderedMap<std::string, std::string>& FaceKeyValue();

    /// `colorStr` with `srcStr` in place of "{0}".
    static std::string FormateColor(const std::string& srcStr, const std::string& colorStr);
};

} // namespace Vesk
