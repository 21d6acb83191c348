#pragma once

#include "platform/object/Marks.h"

#include <string_view>

namespace Vesk {

/// The names of the sorting layers, back to front, from the setting "sortingLayers".
class SCRIPT_CLASS("Stage") SortingLayers {
public:
    /// Its place relative to "Default", which is also what an unknown name means. Greater is drawn later.
    static int NameToID(std::string_view name);
    static bool Exists(std::string_view name);
};

} // namespace Vesk
