/*
 * Puts waits with a time limit on top of a non-blocking stream socket. BeginConnect starts a
 * connection and WaitConnected settles it; after that Receive and Send never wait, and a caller
 * that gets none goes to WaitReadable or WaitSendable before it tries again. The waits share
 * WaitFor, which polls the socket together with two event descriptors that Interrupt and Notify
 * write to from other threads. Fail turns a system error into a SocketError.
 */
#include "platform/net/TcpSocket.h"

#include "platform/device/Clock.h"
#include "platform/object/Format.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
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

/// The clock may be frozen and moved by another thread, so a wait looks at it this often.
constexpr int LongestPollMilliseconds = 5;

// The default argument reads errno at the call, before Format can change it. A caller that must
// clean up first passes the number it saved.
[[noreturn]] void Fail(std::string_view operation, int error = errno) {
    throw SocketError(Format("{0} failed: {1}", operation, std::strerror(error)));
}

// Gives the length that belongs to the family, which connect needs beside the pointer. The port
// goes in network byte order: 80, or 0x0050, is stored as the bytes 00 50.
socklen_t ToAddress(const IpEndPoint& endPoint, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof storage);
    if (endPoint.address.IsV4()) {
        auto& address = reinterpret_cast<sockaddr_in&>(storage);
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(endPoint.port));
        std::memcpy(&address.sin_addr, endPoint.address.bytes(), 4);
        return sizeof address;
    }
    auto& address = reinterpret_cast<sockaddr_in6&>(storage);
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(static_cast<uint16_t>(endPoint.port));
    std::memcpy(&address.sin6_addr, endPoint.address.bytes(), 16);
    return sizeof address;
}

} // namespace

TcpSocket::TcpSocket(IpAddress::Family family) {
    _descriptor = socket(family == IpAddress::Family::V4 ? AF_INET : AF_INET6,
                         SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (_descriptor < 0)
        Fail("Creating a socket");
    _interrupt = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    _notice = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_interrupt < 0 || _notice < 0) {
        // Closing may change errno, so the reason is saved first. The destructor does not run when
        // a constructor throws, so what was opened is closed here.
        const int error = errno;
        CloseAll();
        Fail("Creating an event", error);
    }
}

TcpSocket::~TcpSocket() {
    CloseAll();
}

void TcpSocket::CloseAll() {
    for (int* descriptor : {&_descriptor, &_interrupt, &_notice})
        if (*descriptor >= 0)
            close(std::exchange(*descriptor, -1));
}

void TcpSocket::SetNoDelay(bool on) {
    const int value = on;
    if (setsockopt(_descriptor, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0)
        Fail("Setting no delay");
}

void TcpSocket::BeginConnect(const IpEndPoint& endPoint) {
    sockaddr_storage address;
    const socklen_t length = ToAddress(endPoint, address);
    while (connect(_descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno == EINPROGRESS)
            return;
        if (errno != EINTR)
            Fail("Connecting");
    }
    _isConnected = true;
}

TcpSocket::Wait TcpSocket::WaitConnected(double seconds) {
    if (_isConnected)
        return Wait::Ready;
    const Wait wait = WaitFor(POLLOUT, seconds, false);
    if (wait != Wait::Ready)
        return wait;
    // The socket turns writable when the attempt fails as well as when it succeeds, and SO_ERROR
    // tells which. It gives the error as a value, not in errno.
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(_descriptor, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0)
        Fail("Connecting", error);
    _isConnected = true;
    return Wait::Ready;
}

TcpSocket::Wait TcpSocket::WaitReadable(double seconds) {
    return WaitFor(POLLIN, seconds, true);
}

TcpSocket::Wait TcpSocket::WaitNotified(double seconds) {
    return WaitFor(0, seconds, true);
}

TcpSocket::Wait TcpSocket::WaitFor(short events, double seconds, bool isNoticed) {
    const double end = Clock::Seconds() + seconds;
    for (;;) {
        // A notice that is not waited for stays for the next wait that is.
        // Without events the socket is not watched at all: it would still report its end or an error at once.
        pollfd descriptors[] = {
            {events ? _descriptor : -1, events, 0}, {_interrupt, POLLIN, 0}, {isNoticed ? _notice : -1, POLLIN, 0}};
        const double left = end - Clock::Seconds();
        if (left <= 0)
            return Wait::TimedOut;
        // A wait without end needs no clock, and sleeps until something happens.
        const int wait =
            std::isinf(seconds) ? -1 : std::clamp(static_cast<int>(left * 1000), 1, LongestPollMilliseconds);
        // With 2 seconds left this sleeps 5 ms and the loop looks at the clock again. With 0.0004
        // left, 0.4 is cut to 0 and raised to 1, since a poll of 0 would spin.
        const int count = poll(descriptors, std::size(descriptors), wait);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail("Waiting");
        }
        // Looked at first, so an interrupt wins over a notice or data that is ready too. Its
        // counter is never read back to zero, which is why later waits end as well.
        if (descriptors[1].revents)
            return Wait::Interrupted;
        if (descriptors[2].revents) {
            // Reading sets the counter back to zero, so several notices before this point end one
            // wait only.
            uint64_t value;
            [[maybe_unused]] const ssize_t read = ::read(_notice, &value, sizeof value);
            return Wait::Notified;
        }
        if (descriptors[0].revents)
            return Wait::Ready;
    }
}

std::optional<size_t> TcpSocket::Receive(std::span<uint8_t> buffer) {
    for (;;) {
        const ssize_t count = recv(_descriptor, buffer.data(), buffer.size(), 0);
        if (count >= 0)
            return static_cast<size_t>(count);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;
        if (errno != EINTR)
            Fail("Receiving");
    }
}

// May take only a part: if it gives 600 for 1000 bytes, the caller still has 400 to send. With
// MSG_NOSIGNAL a closed connection shows as an error, thrown here.
std::optional<size_t> TcpSocket::Send(ByteView bytes) {
    for (;;) {
        const ssize_t count = send(_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count >= 0)
            return static_cast<size_t>(count);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;
        if (errno != EINTR)
            Fail("Sending");
    }
}

TcpSocket::Wait TcpSocket::WaitSendable(bool orReadable, double seconds) {
    return WaitFor(static_cast<short>(orReadable ? POLLOUT | POLLIN : POLLOUT), seconds, true);
}

// The descriptor stays open, so its number cannot be reused under a thread that still works with
// it.
void TcpSocket::Shutdown() {
    if (_isConnected)
        shutdown(_descriptor, SHUT_RDWR);
}

void TcpSocket::Interrupt() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(_interrupt, &one, sizeof one);
}

void TcpSocket::Notify() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(_notice, &one, sizeof one);
}

} // namespace Vesk
