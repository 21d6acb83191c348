/*
 * Sends one echo request from a thread of its own and publishes the round trip through a shared
 * State. The constructor picks the pinger, and its thread runs it and stores the time before
 * isDone, so whoever sees isDone set also finds the final time. SystemPing waits in short polls in
 * order to notice a stop soon.
 */
#include "platform/net/Ping.h"

#include "platform/net/IpAddress.h"

#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>

namespace Vesk {

namespace {

constexpr int AnswerMilliseconds = 2000;

std::mutex replacementLock;
Ping::Pinger replacement;

std::optional<int> SystemPing(const std::string& text, std::stop_token stop) {
    const auto address = IpAddress::Parse(text);
    if (!address || !address->IsV4())
        return std::nullopt;
    // An unprivileged ICMP socket, where the system allows one; the system fills in the identifier.
    const int descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (descriptor < 0)
        return std::nullopt;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    std::memcpy(&target.sin_addr, address->bytes(), 4);

    // The checksum stays zero, since the system computes it for this kind of socket.
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.un.echo.sequence = htons(1);
    const auto start = std::chrono::steady_clock::now();
    std::optional<int> result;
    if (sendto(descriptor, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target), sizeof target) > 0) {
        while (!stop.stop_requested()) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited >= std::chrono::milliseconds(AnswerMilliseconds))
                break;
            pollfd readable{descriptor, POLLIN, 0};
            // Waits 5 ms at most before the stop and the deadline are looked at again.
            if (poll(&readable, 1, 5) <= 0)
                continue;
            icmphdr reply{};
            // Short or different messages are passed over, and the wait goes on under the same
            // deadline.
            if (recv(descriptor, &reply, sizeof reply, 0) >= static_cast<ssize_t>(sizeof reply) &&
                reply.type == ICMP_ECHOREPLY) {
                result = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                        .count());
                break;
            }
        }
    }
    close(descriptor);
    return result;
}

} // namespace

Ping::Ping(std::string address) {
    Pinger pinger;
    {
        std::scoped_lock lock(replacementLock);
        // The copy is this ping's own, so a later Replace does not change it.
        pinger = replacement ? replacement : SystemPing;
    }
    _thread = std::jthread([state = _state, address = std::move(address), pinger](std::stop_token stop) {
        std::optional<int> time;
        try {
            time = pinger(address, stop);
        } catch (const std::exception&) {
            // An error is no answer.
        }
        state->time = time.value_or(-1);
        state->isDone = true;
    });
}

// The thread's destructor asks for a stop and joins, so this blocks until the pinger returns.
Ping::~Ping() = default;

void Ping::Replace(Pinger pinger) {
    std::scoped_lock lock(replacementLock);
    replacement = std::move(pinger);
}

} // namespace Vesk
