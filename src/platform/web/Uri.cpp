#include "platform/web/Uri.h"

#include "platform/object/Text.h"

namespace Vesk {

namespace {

bool StartsWithEscape(std::string_view text) {
    return text.size() >= 3 && text[0] == '%' && text.find_first_not_of("0123456789abcdefABCDEF", 1) >= 3;
}

} // namespace

std::string EscapeUri(std::string_view uri) {
    std::string escaped;
    for (; !uri.empty(); uri.remove_prefix(1))
        escaped += PercentEncode(uri.substr(0, 1), StartsWithEscape(uri) ? "%" : ":/?#[]@!$&'()*+,;=");
    return escaped;
}

} // namespace Vesk
