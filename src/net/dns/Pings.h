#pragma once

#include "platform/net/Ping.h"
#include "platform/object/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vesk {

/// One ping per address, with the time of its answer, and the addresses ordered by it. Addresses keep the order in
/// which they were added, twice when added twice. Main thread only.
class SCRIPT_CLASS("Brenn.Plugins.Net") Pings : public Object {
public:
    /// Milliseconds: the time of an address that has not answered, or never will.
    static inline int maxPingValue = 3600000;

    Pings() = default;
    explicit Pings(const std::vector<std::string>& ips);
    ~Pings() override;

    /// Pings it at once when pinging has started.
    void AddIP(const std::string& ip);
    void AddIP(const std::optional<std::vector<std::string>>& ips);
    /// Resets, then pings every address.
    void Start();
    /// Drops the pings and keeps the times.
    void Stop();
    /// Stops, and forgets the times.
    void Reset();
    /// Takes the times of the pings that have finished.
    void Update();
    /// That of the first entry of the address.
    int GetTime(const std::string& ip);
    std::optional<std::vector<int>> GetTimes();
    bool isPingDone(const std::string& ip);
    /// True without pings.
    bool IsAllPingDone() const;
    /// Fastest first; equal times keep the order of addition.
    std::optional<std::vector<std::string>> SortIPs();
    std::optional<std::string> GetFirstIP();
    void Destroy();

private:
    struct IPTimeData {
        std::string ip;
        int time;
    };

    void StartPing(const std::string& ip);

    bool _isStart = false;
    std::vector<IPTimeData> _its;
    std::vector<std::unique_ptr<Ping>> _pings;
};

} // namespace Vesk
