#pragma once

#include "platform/object/Marks.h"

#include <string>
#include <string_view>

namespace Vesk {

/// Plays timed touches and keys as if the device reported them. A script can wait for marks that the game reports,
/// such as a scene that has finished loading, so that it acts on what is there however long the loads take.
/// docs/content.md gives the format.
class SCRIPT_CLASS("Stage") InputScript {
public:
    /// Starts a script, in place of one that is still playing; marks reached before count no longer. Throws
    /// DataError, and changes nothing, on a mistake.
    NO_SCRIPT static void Play(std::string_view json);

    /// Tells the playing script that the game has reached a mark. Only the first report of each mark counts.
    static void Reach(const std::string& mark);
};

} // namespace Vesk
