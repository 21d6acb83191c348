#pragma once

#include "platform/net/IpAddress.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vesk {

/// Name look-ups that leave out loopback addresses, so a name that resolves only to those, "localhost" too, gives none.
class NetUtils {
public:
    /// None means that nothing usable was found. They run on a look-up's worker thread, unless the address is literal.
    using ResolveAddressCallback = std::function<void(const std::string& address, std::optional<IpAddress> ip)>;
    using ResolveMultiAddressCallback =
        std::function<void(const std::string& address, std::optional<std::vector<IpAddress>> ips)>;

    /// A literal address is itself; otherwise it blocks, and gives the first address that is not loopback.
    static std::optional<IpAddress> ResolveAddress(const std::string& address);
    /// Blocks; every address that is not loopback, in the resolver's order.
    static std::optional<std::vector<IpAddress>> ResolveMultiAddress(const std::string& address);
    /// A literal address calls back at once, on the calling thread.
    static void ResolveAddressAsync(const std::string& address, ResolveAddressCallback callback);
    /// Even a literal address is looked up, and loopback is dropped from it as well.
    static void ResolveMultiAddressAsync(const std::string& address, ResolveMultiAddressCallback callback);
};

} // namespace Vesk
