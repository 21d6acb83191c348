#include "net/dns/Pings.h"

#include "platform/net/Ping.h"

#include <algorithm>
#include <numeric>

namespace Vesk {

Pings::Pings(const std::vector<std::string>& ips) {
    AddIP(ips);
}

Pings::~Pings() = default;

void Pings::AddIP(const std::string& ip) {
    _its.push_back({ip, maxPingValue});
    if (_isStart)
        StartPing(ip);
}

void Pings::AddIP(const std::optional<std::vector<std::string>>& ips) {
    if (ips)
        for (const std::string& ip : *ips)
            AddIP(ip);
}

void Pings::StartPing(const std::string& ip) {
    _pings.push_back(std::make_unique<Ping>(ip));
}

void Pings::Start() {
    Reset();
    for (const IPTimeData& entry : _its)
        StartPing(entry.ip);
    _isStart = true;
}

void Pings::Stop() {
    _pings.clear();
    _isStart = false;
}

void Pings::Reset() {
    Stop();
    for (IPTimeData& entry : _its)
        entry.time = maxPingValue;
}

void Pings::Update() {
    for (size_t i = 0; i < _pings.size() && i < _its.size(); ++i)
        if (_pings[i]->isDone())
            // An unanswered ping must not rank its address first.
            _its[i].time = _pings[i]->time() >= 0 ? _pings[i]->time() : maxPingValue;
}

int Pings::GetTime(const std::string& ip) {
    Update();
    const auto found = std::ranges::find(_its, ip, &IPTimeData::ip);
    return found == _its.end() ? maxPingValue : found->time;
}

std::optional<std::vector<int>> Pings::GetTimes() {
    Update();
    if (_its.empty())
        return std::nullopt;
    std::vector<int> times;
    times.reserve(_its.size());
    for (const IPTimeData& entry : _its)
        times.push_back(entry.time);
    return times;
}

bool Pings::isPingDone(const std::string& ip) {
    Update();
    const auto found = std::ranges::find(_its, ip, &IPTimeData::ip);
    return found != _its.end() && found->time < maxPingValue;
}

bool Pings::IsAllPingDone() const {
    return std::ranges::all_of(_pings, [](const auto& ping) { return ping->isDone(); });
}

std::optional<std::vector<std::string>> Pings::SortIPs() {
    Update();
    if (_its.empty())
        return std::nullopt;
    std::vector<size_t> order(_its.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](size_t index) { return _its[index].time; });
    std::vector<std::string> ips;
    ips.reserve(order.size());
    for (const size_t index : order)
        ips.push_back(_its[index].ip);
    return ips;
}

std::optional<std::string> Pings::GetFirstIP() {
    const auto sorted = SortIPs();
    return sorted ? std::optional(sorted->front()) : std::nullopt;
}

void Pings::Destroy() {
    Stop();
    _its.clear();
}

} // namespace Vesk
