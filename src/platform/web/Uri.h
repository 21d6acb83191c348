#pragma once

#include <string>
#include <string_view>

namespace Vesk {

/// Escapes a whole address. Reserved characters and valid %XX sequences stay, so escaping twice changes nothing.
std::string EscapeUri(std::string_view uri);

/// A free text, such as a log line or a report, as others may read it: the user name and password of every address in
/// it that names its scheme ("http://user:password@host") become "***". An address ends at a blank or a quote as well.
std::string HideAddressCredentials(std::string_view text);

} // namespace Vesk
