#pragma once

#include "net/dns/Pings.h"
#include "platform/object/Delegate.h"

#include <unordered_map>

namespace Vesk {

/// Host names of content servers: the host part of a URL, the addresses of a host, and the ranking of hosts by the
/// fastest answer to a ping of any of their addresses.
class SCRIPT_CLASS("Brenn.Plugins.Net") NetHelper {
public:
    /// The addresses of a host as texts, or none when there are none. A native callback runs on the look-up's thread;
    /// a script's runs, and is let go, on the main thread.
    using ResolveIPs = Delegate<void(std::string address, std::optional<std::vector<std::string>> ips)>;

    /// The ranking of some hosts, whose addresses arrive as their look-ups answer. Main thread only.
    class SCRIPT_CLASS() AddressPings final : public Object {
    public:
        /// Records the host of each address, a later host replacing an earlier one, and pings the addresses.
        void AddAddressIPs(const std::optional<std::string>& address,
                           const std::optional<std::vector<std::string>>& ips);
        /// Each host once, at the place of its fastest address.
        std::vector<std::string> SortAddresses();
        std::optional<std::string> GetFirstAddress();
        std::optional<std::string> GetAddress(const std::string& ip) const;
        std::optional<std::string> GetFirstIP() { return _pings->GetFirstIP(); }
        std::optional<std::vector<std::string>> SortIPs() { return _pings->SortIPs(); }
        /// Whether the address has answered its ping.
        NO_SCRIPT bool isPingDone(const std::string& ip) { return _pings->isPingDone(ip); }
        bool IsAllPingDone() const { return _pings->IsAllPingDone(); }
        void Start() { _pings->Start(); }
        void Stop() { _pings->Stop(); }
        void Destroy();

    private:
        std::unordered_map<std::string, std::string> _ip2adDict;
        Ref<Pings> _pings = New<Pings>();
    };

    /// Seconds that the forms ending in "IE" wait for an answer.
    static inline float RESOLVE_ADDRESS_MAX_TIME = 600.0f;

    /// From after "://" to the next "/", less a user name and password before an "@" and a port after the last ":".
    static std::string GetUrlAddress(const std::string& url);

    /// IPv4 and IPv6 addresses, in the answer's order.
    static void GetIPs(const std::string& address, ResolveIPs cb);
    static void GetIPv4s(const std::string& address, ResolveIPs cb);
    /// The same, calling back once on the main thread: in the first frame after the answer, or with none when no
    /// answer came in `RESOLVE_ADDRESS_MAX_TIME` seconds.
    static void GetIPsIE(const std::string& address, ResolveIPs cb);
    static void GetIPv4sIE(const std::string& address, ResolveIPs cb);

    /// Resolves every host in the background, and pings each IPv4 address as it arrives when `autoStart`. Answers
    /// that come later than 300 s are dropped.
    static Ref<AddressPings> GetAddressPings(const std::vector<std::string>& addresses, bool autoStart);
};

} // namespace Vesk
