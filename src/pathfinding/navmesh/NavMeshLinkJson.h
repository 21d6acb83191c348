#pragma once

#include "platform/math/Quaternion.h"
#include "platform/navigation/NavMeshSource.h"

namespace Vesk {

/// One entry of a map's link list: a link in its own space, and where that space lies.
class SCRIPT_CLASS("Vesk.Game.Escape") NavMeshLinkJson {
public:
    /// A missing key counts as 0 or false. Throws DataError for a text that is no such object.
    PATCHABLE static NavMeshLinkData FromJson(std::string_view jsonStr, OUT Vector3& position,
                                              OUT Quaternion& rotation);
    PATCHABLE static std::string ToJson(const NavMeshLinkData& link, Vector3 position, Quaternion rotation);
};

} // namespace Vesk
