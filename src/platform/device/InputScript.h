#pragma once

#include <string_view>

namespace Vesk {

/// Plays timed touches and keys as if the device reported them. docs/content.md gives the format.
class InputScript {
public:
    /// Starts a script, in place of one that is still playing. Throws DataError, and changes nothing, on a mistake.
    static void Play(std::string_view json);
};

} // namespace Vesk
