#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vesk {

/// An IPv4 or IPv6 address, a value.
class IpAddress {
public:
    enum class Family { V4, V6 };

    /// Dotted decimal, or the usual forms of IPv6; nothing else, and no host name.
    static std::optional<IpAddress> Parse(std::string_view text);
    static IpAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    static IpAddress Loopback() { return V4(127, 0, 0, 1); }
    static IpAddress Any() { return V4(0, 0, 0, 0); }
    static IpAddress Broadcast() { return V4(255, 255, 255, 255); }

    Family family() const { return _family; }
    bool IsV4() const { return _family == Family::V4; }
    /// 127.0.0.0/8, ::1, and IPv4 loopback mapped into IPv6.
    bool IsLoopback() const;
    /// 4 or 16 bytes, in network order.
    const uint8_t* bytes() const { return _bytes.data(); }

    /// Dotted decimal for IPv4.
    std::string ToString() const;

    friend bool operator==(const IpAddress&, const IpAddress&) = default;

private:
    Family _family = Family::V4;
    std::array<uint8_t, 16> _bytes{};
};

/// An address and a port.
struct IpEndPoint {
    IpAddress address;
    int port = 0;

    /// "address:port", with IPv6 in brackets.
    std::string ToString() const;
    friend bool operator==(const IpEndPoint&, const IpEndPoint&) = default;
};

} // namespace Vesk
