#pragma once

#include "net/connection/SNBuffer.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <thread>

namespace Vesk {

class UdpSocket;

/// A datagram socket with broadcast or multicast and queued sends. Each datagram it receives holds a 2-byte header
/// that is skipped; shorter ones are dropped, and one longer than `BUFFER_MAX_LEN` is reported as an error. Sends leave
/// one at a time, in the order queued.
class SNUdpProtocol final : public Object {
public:
    static constexpr int BUFFER_MAX_LEN = 8192;

    /// Makes a packet that tells the reader of an error; none by default.
    static inline std::function<Ref<SNBuffer>(const std::string& text)> createRIP;
    /// New sockets join the multicast group rather than broadcast.
    static inline bool useMulticasting = true;
    /// The address to bind to; none is any.
    static inline std::optional<IpAddress> defaultNetworkInterface;
    /// The multicast group; none is the setting "net.multicastGroup".
    static inline std::optional<IpAddress> multicastIP;

    /// The group that a socket joins when it starts. Throws DataError for a setting that is no IPv4 address.
    static IpAddress MulticastGroup();

    SNUdpProtocol();
    ~SNUdpProtocol() override;

    bool isActive() const { return _port.load() != -1; }
    int listeningPort() const { return std::max(_port.load(), 0); }

    /// A port of 0 gives a socket that only sends. False, with an error line, when binding fails.
    bool Start(int port = 0);
    void Stop();
    /// Throws for a socket that only sends.
    bool ReceivePacket(Ref<SNBuffer>& buffer, std::optional<IpEndPoint>& source);
    /// To the broadcast address it broadcasts; otherwise it queues, holding the buffer as well until it has left.
    void Send(const Ref<SNBuffer>& buffer, const IpEndPoint& endPoint);
    void SendEmptyPacket(const IpEndPoint& endPoint);
    /// At once, to the multicast group or to everyone, on that port.
    void Broadcast(const Ref<SNBuffer>& buffer, int port);

private:
    void Receive(std::stop_token stop);
    void SendQueued(std::stop_token stop);
    void ReportError(const std::string& text, const std::optional<IpEndPoint>& endPoint);

    std::atomic<int> _port = -1;
    std::shared_ptr<UdpSocket> _socket;
    bool _multicast = true;
    IpAddress _group = IpAddress::Any();
    SNQueue<Datagram> _in;
    SNQueue<Datagram> _out;
    std::condition_variable _queued;
    std::jthread _receiver;
    std::jthread _sender;
};

} // namespace Vesk
