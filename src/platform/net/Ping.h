#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace Vesk {

/// One ICMP echo to an IPv4 address, on a thread of its own. Where the process may not send ICMP, or no answer
/// comes within 2 s, it ends unanswered. Tests replace the pinger. Destroying a ping stops it.
class Ping {
public:
    /// Gives the round trip in milliseconds, or none when unanswered; it should end soon after a stop.
    using Pinger = std::function<std::optional<int>(const std::string& address, std::stop_token stop)>;

    explicit Ping(std::string address);
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;
    ~Ping();

    bool isDone() const { return _state->isDone.load(); }
    /// -1 while not done, and for an unanswered ping.
    int time() const { return _state->time.load(); }

    /// None restores the system's.
    static void Replace(Pinger pinger);

private:
    struct State {
        std::atomic<bool> isDone = false;
        std::atomic<int> time = -1;
    };

    std::shared_ptr<State> _state = std::make_shared<State>();
    std::jthread _thread;
};

} // namespace Vesk
