#include "net/dns/NetHelper.h"

#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "net/dns/NetUtils.h"
#include "platform/device/Time.h"
#include "platform/object/Foreign.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"
#include "resources/simple/GuardedCall.h"

#include <mutex>

namespace Vesk {

namespace {

using Texts = std::optional<std::vector<std::string>>;

Texts ToTexts(const std::optional<std::vector<IpAddress>>& ips, bool withV6) {
    if (!ips)
        return std::nullopt;
    std::vector<std::string> texts;
    for (const IpAddress& ip : *ips)
        if (withV6 || ip.IsV4())
            texts.push_back(ip.ToString());
    return texts.empty() ? std::nullopt : Texts(std::move(texts));
}

void Call(const NetHelper::ResolveIPs& cb, const std::string& address, const Texts& ips, std::string_view form) {
    if (const auto error = GuardedCall(cb, address, ips))
        ZLogger::Error(Format("[Pings] {0} {1} callback error({2})", address, form, *error));
}

/// Looks up the addresses and hands the texts to `done` on the look-up's thread.
void LookUp(const std::string& address, bool withV6, std::function<void(Texts)> done) {
    NetUtils::ResolveMultiAddressAsync(
        address,
        [withV6, done](const std::string&, std::optional<std::vector<IpAddress>> ips) { done(ToTexts(ips, withV6)); });
}

void GetWorker(const std::string& address, NetHelper::ResolveIPs cb, bool withV6, std::string_view form) {
    if (!dynamic_cast<Foreign*>(cb.HeldObject())) {
        LookUp(address, withV6, [address, cb, form](Texts ips) { Call(cb, address, ips, form); });
        return;
    }
    // A script's function belongs to the main thread; the look-up's thread only carries it there, and holds it by
    // a box that it lets go on the main thread too.
    auto box = std::make_shared<NetHelper::ResolveIPs>(std::move(cb));
    LookUp(address, withV6, [address, box, form](Texts ips) mutable {
        PostToMainThread([address, box = std::move(box), ips, form] { Call(*box, address, ips, form); });
    });
}

struct Answer {
    std::mutex lock;
    bool isDone = false;
    Texts ips;
};

Routine WaitForAnswer(std::string address, NetHelper::ResolveIPs cb, std::shared_ptr<Answer> answer, float startTime,
                      std::string form) {
    // A script may stop every task. Its caller still hears, with none, early in the next frame, as it would at the
    // time limit; the quit drops that call unrun.
    bool hasAnswered = false;
    const ScopeExit answerIfStopped([&] {
        if (!hasAnswered)
            PostToMainThread([address, cb, form] { Call(cb, address, std::nullopt, form); });
    });
    for (;;) {
        bool isDone;
        Texts ips;
        {
            std::scoped_lock lock(answer->lock);
            isDone = answer->isDone;
            ips = answer->ips;
        }
        if (isDone || Time::unscaledTime() - startTime > NetHelper::RESOLVE_ADDRESS_MAX_TIME) {
            hasAnswered = true;
            Call(cb, address, isDone ? ips : std::nullopt, form);
            co_return;
        }
        co_await NextFrame();
    }
}

void GetOnMainThread(const std::string& address, NetHelper::ResolveIPs cb, bool withV6, std::string form) {
    auto answer = std::make_shared<Answer>();
    CoroutineHelper::Instance()->StartCoroutine(
        WaitForAnswer(address, std::move(cb), answer, Time::unscaledTime(), std::move(form)));
    LookUp(address, withV6, [answer](Texts ips) {
        std::scoped_lock lock(answer->lock);
        answer->ips = std::move(ips);
        answer->isDone = true;
    });
}

/// Carries answers from the look-ups' threads to the ranking, for 300 s.
struct Bridge {
    static constexpr float TIMEOUT = 300.0f;

    std::mutex lock;
    std::vector<std::pair<std::string, std::vector<std::string>>> queue;
    bool isTimeout = false;

    void ResolveIpsRecord(const std::string& address, const Texts& ips) {
        std::scoped_lock hold(lock);
        if (ips && !isTimeout)
            queue.emplace_back(address, *ips);
    }
};

Routine RunBridge(Ref<NetHelper::AddressPings> adPings, std::shared_ptr<Bridge> bridge, float startTime) {
    for (;;) {
        std::vector<std::pair<std::string, std::vector<std::string>>> arrived;
        {
            std::scoped_lock lock(bridge->lock);
            if (Time::unscaledTime() - startTime > Bridge::TIMEOUT) {
                bridge->isTimeout = true;
                co_return;
            }
            arrived.swap(bridge->queue);
        }
        for (const auto& [address, ips] : arrived)
            adPings->AddAddressIPs(address, ips);
        co_await NextFrame();
    }
}

} // namespace

std::string NetHelper::GetUrlAddress(const std::string& url) {
    size_t start = 0;
    if (const size_t scheme = url.find("://"); scheme != url.npos && scheme >= 1)
        start = scheme + 3;
    const size_t slash = url.find('/', std::max<size_t>(start, 1));
    std::string host = url.substr(start, slash == url.npos ? url.npos : slash - start);
    // A user name and password in front are no part of the host: the ping would look up the user's name instead.
    host.erase(0, host.rfind('@') + 1);
    if (const size_t colon = host.rfind(':'); colon != host.npos && colon >= 1)
        host.resize(colon);
    return host;
}

void NetHelper::GetIPs(const std::string& address, ResolveIPs cb) {
    GetWorker(address, std::move(cb), true, "GetIPs");
}

void NetHelper::GetIPv4s(const std::string& address, ResolveIPs cb) {
    GetWorker(address, std::move(cb), false, "GetIPv4s");
}

void NetHelper::GetIPsIE(const std::string& address, ResolveIPs cb) {
    GetOnMainThread(address, std::move(cb), true, "GetIPsIE");
}

void NetHelper::GetIPv4sIE(const std::string& address, ResolveIPs cb) {
    GetOnMainThread(address, std::move(cb), false, "GetIPv4sIE");
}

Ref<NetHelper::AddressPings> NetHelper::GetAddressPings(const std::vector<std::string>& addresses, bool autoStart) {
    Ref<AddressPings> adPings = New<AddressPings>();
    auto bridge = std::make_shared<Bridge>();
    for (const std::string& host : addresses)
        LookUp(host, false, [bridge, host](Texts ips) { bridge->ResolveIpsRecord(host, ips); });
    CoroutineHelper::Instance()->StartCoroutine(RunBridge(adPings, bridge, Time::unscaledTime()));
    if (autoStart)
        adPings->Start();
    return adPings;
}

void NetHelper::AddressPings::AddAddressIPs(const std::optional<std::string>& address,
                                            const std::optional<std::vector<std::string>>& ips) {
    if (!address || !ips)
        return;
    for (const std::string& ip : *ips)
        _ip2adDict[ip] = *address;
    _pings->AddIP(ips);
}

std::vector<std::string> NetHelper::AddressPings::SortAddresses() {
    std::vector<std::string> hosts;
    for (const std::string& ip : _pings->SortIPs().value_or(std::vector<std::string>{})) {
        const auto found = _ip2adDict.find(ip);
        if (found != _ip2adDict.end() && std::ranges::find(hosts, found->second) == hosts.end())
            hosts.push_back(found->second);
    }
    return hosts;
}

std::optional<std::string> NetHelper::AddressPings::GetFirstAddress() {
    const std::optional<std::string> ip = _pings->GetFirstIP();
    if (!ip)
        return std::nullopt;
    const auto found = _ip2adDict.find(*ip);
    if (found == _ip2adDict.end()) {
        ZLogger::Error("[NetUtil.AddressPings] {0} not in record!", *ip);
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> NetHelper::AddressPings::GetAddress(const std::string& ip) const {
    const auto found = _ip2adDict.find(ip);
    if (found == _ip2adDict.end()) {
        ZLogger::Warning("[NetUtil.AddressPings] {0} not in record", ip);
        return std::nullopt;
    }
    return found->second;
}

void NetHelper::AddressPings::Destroy() {
    _ip2adDict.clear();
    _pings->Destroy();
}

} // namespace Vesk
