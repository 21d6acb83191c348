#pragma once

#include "platform/net/IpAddress.h"
#include "platform/object/Containers.h"
#include "platform/object/Error.h"

#include <atomic>
#include <limits>
#include <optional>
#include <span>

namespace Vesk {

/// A socket call failed; the message holds the system's reason.
class SocketError : public Error {
public:
    using Error::Error;
};

/// A non-blocking TCP socket whose waits another thread can end with `Interrupt`, once and for all, or wake with
/// `Notify`. Sends never raise SIGPIPE and go on after EINTR. The descriptor is closed only by the destructor, so the
/// owner destroys it once no thread waits on it.
class TcpSocket {
public:
    enum class Wait { Ready, TimedOut, Interrupted, Notified };
    /// A wait that only its events end.
    static constexpr double Forever = std::numeric_limits<double>::infinity();

    explicit TcpSocket(IpAddress::Family family);
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket();

    void SetNoDelay(bool on);
    /// Starts connecting; `WaitConnected` tells how it went.
    void BeginConnect(const IpEndPoint& endPoint);
    /// Waits at most `seconds` of the Clock. Throws SocketError when the connection was refused or failed.
    Wait WaitConnected(double seconds);
    bool IsConnected() const { return _isConnected.load(); }

    /// Waits until bytes or the end of the stream can be read, `Notify` is called, or `seconds` pass.
    Wait WaitReadable(double seconds);
    /// Waits until `Notify` is called, or `seconds` pass, whatever the socket holds.
    Wait WaitNotified(double seconds);
    /// Gives what could be read without waiting: 0 at the peer's orderly close, none when nothing is there. Throws
    /// SocketError, for a reset among others.
    std::optional<size_t> Receive(std::span<uint8_t> buffer);
    /// Sends what the stream has room for without waiting: none when it has no room. Throws SocketError.
    std::optional<size_t> Send(ByteView bytes);
    /// Waits until the stream has room to send, bytes or the end of the stream can be read when `orReadable` is set,
    /// `Notify` is called, or `seconds` pass. A sender that does not read meanwhile can wait for good on a peer that
    /// does not read either until its own sending has gone.
    Wait WaitSendable(bool orReadable, double seconds);

    /// Shuts both directions, when connected.
    void Shutdown();
    /// Ends every wait, now and later. Any thread may call it.
    void Interrupt();
    /// Ends the current wait of `WaitReadable` once. Any thread may call it.
    void Notify();

private:
    /// Waits for the events on the socket, when there are any, or for the interrupt, and for the notice when asked.
    Wait WaitFor(short events, double seconds, bool isNoticed);
    void CloseAll();

    int _descriptor = -1;
    int _interrupt = -1;
    int _notice = -1;
    std::atomic<bool> _isConnected = false;
};

} // namespace Vesk
