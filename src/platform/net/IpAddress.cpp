/*
 * Reads, tests and prints addresses by way of inet_pton and inet_ntop. An IPv4 address takes the
 * first 4 of the 16 bytes and leaves the rest zero, so that comparing all of them works.
 */
#include "platform/net/IpAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace Vesk {

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
    // inet_pton needs a terminated string, which a view may not be.
    const std::string copy(text);
    IpAddress address;
    if (inet_pton(AF_INET, copy.c_str(), address._bytes.data()) == 1)
        return address;
    address._family = Family::V6;
    if (inet_pton(AF_INET6, copy.c_str(), address._bytes.data()) == 1)
        return address;
    return std::nullopt;
}

IpAddress IpAddress::V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    IpAddress address;
    address._bytes = {a, b, c, d};
    return address;
}

bool IpAddress::IsLoopback() const {
    if (IsV4())
        return _bytes[0] == 127;
    static constexpr std::array<uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<uint8_t, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return _bytes == loopback || (std::equal(mapped.begin(), mapped.end(), _bytes.begin()) && _bytes[12] == 127);
}

std::string IpAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(IsV4() ? AF_INET : AF_INET6, _bytes.data(), text, sizeof text);
    return text;
}

std::string IpEndPoint::ToString() const {
    // Brackets keep the colons of the address apart from the port's, as in [::1]:80.
    const std::string host = address.IsV4() ? address.ToString() : "[" + address.ToString() + "]";
    return host + ":" + std::to_string(port);
}

} // namespace Vesk
