#pragma once

#include "net/connection/SNList.h"
#include "platform/net/IpAddress.h"
#include "platform/net/UdpSocket.h"
#include "platform/web/WebRequest.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace Vesk {

/// The socket layer's address utilities: this device's addresses inside and outside its network, and blocking and
/// asynchronous resolution of names and end points.
class SNTools {
public:
    using OnResolve = std::function<void(std::optional<IpAddress> local, std::optional<IpAddress> external)>;

    /// An IP-echo service that the caller chooses: an HTTP address that answers with the caller's address as text.
    /// Changing it forgets the addresses found so far.
    static std::string ipCheckerUrl();
    static void setIpCheckerUrl(const std::string& url);
    /// From 10000 up to, but not including, 60000.
    static int randomPort();
    /// Those that speak IPv4 and are up; listed once.
    static const SNList<NetworkInterface>& networkInterfaces();
    /// The interfaces' valid addresses, from the last interface to the first, then those of the host's name; the
    /// loopback address when there are none. Listed once.
    static const SNList<IpAddress>& localAddresses();
    /// IPv4, and neither loopback, 0.0.0.0, 255.255.255.255 nor link-local.
    static bool IsValidAddress(const IpAddress& address);
    static std::optional<IpAddress> localAddress();
    /// Logs an error for one that is not a local address, and keeps it.
    static void setLocalAddress(std::optional<IpAddress> address);
    /// Asks the chosen echo service, then those of the setting "net.ipEchoServices"; the local address when none
    /// answers.
    static std::optional<IpAddress> externalAddress();
    static std::optional<IpAddress> GetExternalAddress();
    static bool ResolveExternalIP(const std::string& url);
    /// Calls back at once when the external address is known for sure, else on a thread of its own once it is.
    static void ResolveIPs(OnResolve callback = {});

    /// "localhost" and literal addresses, with a port or without, resolve at once; names block.
    static std::optional<IpAddress> ResolveAddress(const std::string& text);
    /// "host:port"; a port that does not parse is 0.
    static std::optional<IpEndPoint> ResolveEndPoint(const std::string& text);
    /// None for a name that does not resolve.
    static std::optional<IpEndPoint> ResolveEndPoint(const std::string& address, int port);
    /// Blocks for a name.
    static std::optional<IpEndPoint> SimResolveEndPoint(const std::string& address, int port);
    /// The text up to the last ".".
    static std::optional<std::string> GetSubnet(const std::optional<IpAddress>& address);

    /// The body of a finished request, as text; none when it failed.
    static std::optional<std::string> GetResponse(const Ref<WebRequest>& request);

    static inline std::atomic<bool> isExternalIPReliable = false;

    /// The index of answers given before the look-up call returns.
    static constexpr uint32_t IMMEDIATELY_CALLBACK_IDX = 0;

    /// (index, address, port, end point or none); it runs on the resolver's thread unless the address is literal.
    using ResolveEndPointCallback =
        std::function<void(uint32_t idx, const std::string& address, int port, std::optional<IpEndPoint> endPoint)>;

    /// Resolves to the first address of the answer that is not loopback. A literal address answers at once with
    /// `IMMEDIATELY_CALLBACK_IDX`; otherwise the answer carries the index that this gives.
    static uint32_t SimResolveEndPointAsync(const std::string& address, int port, ResolveEndPointCallback callback);

private:
    static inline std::atomic<uint32_t> _resolveTaskIdx = 0;
};

} // namespace Vesk
