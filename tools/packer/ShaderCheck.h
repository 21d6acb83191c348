#pragma once

#include <string>
#include <string_view>

namespace Vesk {

/// Compiles every pass of a ".shader" file on the graphics device, which it opens, with no keyword on and with each of
/// its keywords on alone; or every kernel of a ".compute" file, where the device runs compute programs. Throws
/// ContentError "FILE:LINE: reason" for the first that does not compile, so that a broken shader stops its release and
/// not a player's client.
void CompileShader(const std::string& file, std::string_view text);

} // namespace Vesk
