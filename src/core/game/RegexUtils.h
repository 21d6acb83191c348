#pragma once

#include "platform/script/LuaValue.h"

namespace Vesk {

/// Tests texts against the regular expressions that scripts supply. A bad pattern logs a warning and matches nothing.
class SCRIPT_CLASS("Brenn.Plugins.Utils") RegexUtils {
public:
    /// Replaces the list with the texts that the table holds under integer keys.
    static void InitPatternList(const Ref<LuaTable>& patterns);

    static bool CheckMatch(std::string_view text, std::string_view pattern);
    /// Whether any pattern of the list matches.
    static bool CheckMatch(std::string_view text);
};

} // namespace Vesk
