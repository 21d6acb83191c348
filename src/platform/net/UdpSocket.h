#pragma once

#include "platform/net/IpAddress.h"
#include "platform/net/TcpSocket.h"

#include <vector>

namespace Vesk {

/// A non-blocking IPv4 datagram socket whose waits another thread can end with `Interrupt`. Failures throw
/// SocketError.
class UdpSocket {
public:
    UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    ~UdpSocket();

    void SetBroadcast(bool on);
    void SetMulticastLoopback(bool on);
    void JoinMulticastGroup(const IpAddress& group, const IpAddress& local);
    void Bind(const IpEndPoint& endPoint);
    int localPort() const;

    /// Waits at most `seconds` of the Clock for a datagram, and gives its size and sender; none on the time-out and
    /// after `Interrupt`. A datagram longer than the buffer is cut.
    std::optional<std::pair<size_t, IpEndPoint>> ReceiveFrom(std::span<uint8_t> buffer, double seconds);
    /// False when interrupted first.
    bool SendTo(ByteView bytes, const IpEndPoint& endPoint);
    void Interrupt();

private:
    TcpSocket::Wait WaitFor(short events, double seconds);
    void CloseAll();

    int _descriptor = -1;
    int _interrupt = -1;
};

/// A network interface of the device.
struct NetworkInterface {
    std::string name;
    bool isUp = false;
    bool supportsIPv4 = false;
    std::vector<IpAddress> unicastAddresses;
};

/// Every interface, in the system's order.
std::vector<NetworkInterface> ListNetworkInterfaces();
/// The device's host name.
std::string HostName();

} // namespace Vesk
