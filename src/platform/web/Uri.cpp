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

std::string HideAddressCredentials(std::string_view text) {
    std::string shown;
    size_t kept = 0;
    for (size_t scheme = text.find("://"); scheme != text.npos; scheme = text.find("://", scheme + 3)) {
        const size_t host = scheme + 3;
        const size_t end = std::min(text.find_first_of("/?#\"' \t\r\n", host), text.size());
        const size_t at = text.substr(host, end - host).rfind('@');
        if (at == text.npos)
            continue;
        shown.append(text.substr(kept, host - kept)).append("***");
        kept = host + at;
    }
    return shown.append(text.substr(kept));
}

} // namespace Vesk
