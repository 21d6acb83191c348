#pragma once

#include "net/connection/SNBuffer.h"
#include "platform/net/IpAddress.h"

#include <functional>
#include <memory>

namespace Vesk {

/// One TCP connection to the game server. It resolves the server's name without blocking, connects under a 5 s
/// watchdog, and then runs a network thread that receives, cuts the stream into packets and sends what is queued. While
/// the stream has no room for what is to be sent, the thread goes on receiving.
///
/// Its callbacks run on whichever thread gets there: the caller's, the resolver's, or the connection's own thread.
/// A `Connect`, `Close` or `Destroy` makes every earlier look-up and attempt stale: those change no state and call
/// nothing. The network thread never logs and never closes; it queues its errors, and `UpdateState` logs them and
/// closes the connection, on the caller's thread.
class SNTcpProtocol final : public Object {
public:
    enum class Stage { NotConnected = 0, Connecting = 1, Verifying = 2, Connected = 3 };
    enum RespondInfoType { RIT_CLOSE_NOTIFY = 0, RIT_INTER_ERROR = 1, RIT_CUSTOM = 2 };

    static constexpr int BUFFER_MAX_LEN = 8192;
    /// While this many received packets wait for the reader, the network thread reads no more, and the peer waits on
    /// the stream's flow control, until the reader has taken half of them: a peer that sends faster than the game reads
    /// cannot fill the memory, and nothing is lost.
    static constexpr int MOST_WAITING_PACKETS = 1024;
    /// Milliseconds.
    static constexpr int CONNECTING_TIMEOUT = 5000;
    static constexpr int THREAD_TIMEOUT = 2000;

    using Callback = std::function<void()>;
    /// Makes a packet that tells the reader of a close or an error; none by default.
    static inline std::function<Ref<SNBuffer>(RespondInfoType kind, const std::string& text)> createRIP;

    SNTcpProtocol();
    /// As `Destroy`.
    ~SNTcpProtocol() override;

    /// When an attempt starts; when the connection is up and its thread runs; when an attempt fails or the
    /// connection closes.
    void SetCallbacks(Callback onBeginConnectCB, Callback onConnectedCB, Callback onClosedCB);

    int instanceID() const;
    Stage stage() const;
    bool isConnected() const { return stage() == Stage::Connected; }
    bool isTryingToConnect() const { return stage() == Stage::Connecting; }
    bool isSocketConnected() const;
    bool noDelay() const;
    void setNoDelay(bool on);
    /// "0.0.0.0:0" and 0 before an address has been resolved.
    std::string address() const;
    int port() const;

    /// Throws ArgumentError, before anything changes, for a port outside 0 to 65535: a socket would take only its low
    /// 16 bits and reach another port. The datagram sockets check theirs with it too.
    static void CheckPort(int port);

    /// Closes first, which calls `onClosedCB` even when nothing was open. After `Destroy` the callbacks are heard again
    /// from here on. Both throw for a bad port.
    void Connect(const std::string& address, int port);
    void Connect(const IpEndPoint& endPoint);
    /// To the last resolved end point, or else the last address and port.
    void RetryConnect();

    /// Takes over the caller's hold on a framed buffer.
    void SendPacket(Ref<SNBuffer> buffer);
    /// The oldest packet; the caller then holds it.
    bool ReceivePacket(Ref<SNBuffer>& buffer);
    /// The packets received and not yet taken.
    int receivedCount() const;
    /// Logs the network thread's errors, and closes when there were any.
    void UpdateState();

    void Disconnect(bool notify = false);
    /// Drops what waits to be sent, and leaves what was received readable.
    void Close(bool notify);
    /// Ends everything without calling back.
    void Destroy();

private:
    void Rearm();
    /// `Disconnect`, giving the generation that the close began: that of an attempt that follows it.
    uint64_t Disconnected(bool notify);

    struct Shared;
    std::shared_ptr<Shared> _shared;
};

} // namespace Vesk
