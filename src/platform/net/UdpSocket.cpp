/*
 * Sends and receives IPv4 datagrams, and lists the device's interfaces and host name. ReceiveFrom
 * and SendTo try the system call first and go to WaitFor only when it would block, then try again.
 * WaitFor polls the socket beside an event descriptor that Interrupt writes to and nothing reads,
 * so one interrupt ends the waits that follow too. Addresses pass through ToAddress and
 * FromAddress, which change the port between host and network byte order.
 */
#include "platform/net/UdpSocket.h"

#include "platform/device/Clock.h"
#include "platform/object/Format.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace Vesk {

namespace {

[[noreturn]] void Fail(std::string_view operation, int error = errno) {
    throw SocketError(Format("{0} failed: {1}", operation, std::strerror(error)));
}

// Throws before any system call when the address is IPv6, so Bind and SendTo refuse it with a
// clear message.
sockaddr_in ToAddress(const IpEndPoint& endPoint) {
    if (!endPoint.address.IsV4())
        throw SocketError("A datagram socket here speaks IPv4 only");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(endPoint.port));
    std::memcpy(&address.sin_addr, endPoint.address.bytes(), 4);
    return address;
}

IpEndPoint FromAddress(const sockaddr_in& address) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address.sin_addr);
    return {IpAddress::V4(bytes[0], bytes[1], bytes[2], bytes[3]), ntohs(address.sin_port)};
}

} // namespace

UdpSocket::UdpSocket() {
    _descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    _interrupt = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_descriptor < 0 || _interrupt < 0) {
        // One check serves both descriptors; CloseAll skips the one that was not opened. The
        // reason is saved before closing can change errno.
        const int error = errno;
        CloseAll();
        Fail("Creating a datagram socket", error);
    }
}

UdpSocket::~UdpSocket() {
    CloseAll();
}

void UdpSocket::CloseAll() {
    for (int* descriptor : {&_descriptor, &_interrupt})
        if (*descriptor >= 0)
            close(std::exchange(*descriptor, -1));
}

// Without this option the system refuses to send to a broadcast address, and SendTo throws.
void UdpSocket::SetBroadcast(bool on) {
    const int value = on;
    if (setsockopt(_descriptor, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0)
        Fail("Allowing broadcasts");
}

void UdpSocket::SetMulticastLoopback(bool on) {
    const unsigned char value = on;
    if (setsockopt(_descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof value) != 0)
        Fail("Looping multicasts back");
}

// The local address picks the interface on which the group is joined. The membership lasts until
// the socket is closed.
void UdpSocket::JoinMulticastGroup(const IpAddress& group, const IpAddress& local) {
    ip_mreq request{};
    std::memcpy(&request.imr_multiaddr, group.bytes(), 4);
    std::memcpy(&request.imr_interface, local.bytes(), 4);
    if (setsockopt(_descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0)
        Fail("Joining a multicast group");
}

void UdpSocket::Bind(const IpEndPoint& endPoint) {
    const sockaddr_in address = ToAddress(endPoint);
    if (bind(_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        Fail(Format("Binding to {0}", endPoint.ToString()));
}

// Tells which port the system chose after a Bind to port 0. The structure starts zeroed, so the
// answer is 0 when no address could be read.
int UdpSocket::localPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(_descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TcpSocket::Wait UdpSocket::WaitFor(short events, double seconds) {
    const double end = Clock::Seconds() + seconds;
    for (;;) {
        pollfd descriptors[] = {{_descriptor, events, 0}, {_interrupt, POLLIN, 0}};
        const double left = end - Clock::Seconds();
        if (left <= 0)
            return TcpSocket::Wait::TimedOut;
        const int wait = std::isinf(seconds) ? -1 : std::clamp(static_cast<int>(left * 1000), 1, 5);
        const int count = poll(descriptors, 2, wait);
        if (count < 0 && errno != EINTR)
            Fail("Waiting");
        // Neither a slice of at most 5 ms that ran out nor a signal ends the wait; the clock at
        // the top of the loop decides.
        if (count <= 0)
            continue;
        if (descriptors[1].revents)
            return TcpSocket::Wait::Interrupted;
        if (descriptors[0].revents)
            return TcpSocket::Wait::Ready;
    }
}

// Reads before it waits, so a datagram that is already queued is given even with 0 seconds or
// after an interrupt. With 0 seconds and nothing queued, WaitFor times out at once and the answer
// is none.
std::optional<std::pair<size_t, IpEndPoint>> UdpSocket::ReceiveFrom(std::span<uint8_t> buffer, double seconds) {
    for (;;) {
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t count =
            recvfrom(_descriptor, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
        // A count of 0 is an empty datagram with a sender, not the end of anything.
        if (count >= 0)
            return std::pair(static_cast<size_t>(count), FromAddress(sender));
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            Fail("Receiving a datagram");
        if (WaitFor(POLLIN, seconds) != TcpSocket::Wait::Ready)
            return std::nullopt;
    }
}

// A datagram goes whole or not at all, so there is no rest to send as there is with a stream. The
// wait for room has no time limit; only Interrupt or an error ends it.
bool UdpSocket::SendTo(ByteView bytes, const IpEndPoint& endPoint) {
    const sockaddr_in address = ToAddress(endPoint);
    for (;;) {
        if (sendto(_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                   sizeof address) >= 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            Fail(Format("Sending a datagram to {0}", endPoint.ToString()));
        if (WaitFor(POLLOUT, TcpSocket::Forever) == TcpSocket::Wait::Interrupted)
            return false;
    }
}

void UdpSocket::Interrupt() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(_interrupt, &one, sizeof one);
}

std::vector<NetworkInterface> ListNetworkInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        Fail("Listing the network interfaces");
    std::vector<NetworkInterface> interfaces;
    // The system gives an entry for each address, so entries are merged by name: an interface with
    // one IPv4 and one IPv6 address fills two entries and becomes one item with two addresses.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        auto found = std::ranges::find(interfaces, std::string(entry->ifa_name), &NetworkInterface::name);
        if (found == interfaces.end()) {
            interfaces.push_back({entry->ifa_name, (entry->ifa_flags & IFF_UP) != 0, false, {}});
            // Adding an item may move the others, so the iterator is taken anew.
            found = interfaces.end() - 1;
        }
        // An entry without an IP address still leaves its interface in the list, perhaps with no
        // addresses.
        if (!entry->ifa_addr || (entry->ifa_addr->sa_family != AF_INET && entry->ifa_addr->sa_family != AF_INET6))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        const bool isV4 = entry->ifa_addr->sa_family == AF_INET;
        const void* bytes =
            isV4 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr)
                 : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr);
        inet_ntop(entry->ifa_addr->sa_family, bytes, text, sizeof text);
        found->supportsIPv4 |= isV4;
        if (const auto address = IpAddress::Parse(text))
            found->unicastAddresses.push_back(*address);
    }
    // The names were copied into strings, so nothing in the result points into the list.
    freeifaddrs(list);
    return interfaces;
}

std::string HostName() {
    // The buffer starts zeroed and its last byte is never handed out, so even a name that is cut
    // ends properly.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

} // namespace Vesk
