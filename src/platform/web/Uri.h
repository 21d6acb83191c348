#pragma once

#include <string>
#include <string_view>

namespace Vesk {

/// Escapes a whole address. Reserved characters and valid %XX sequences stay, so escaping twice changes nothing.
std::string EscapeUri(std::string_view uri);

} // namespace Vesk
