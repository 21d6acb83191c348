/*
 * Finds this device's addresses and turns names into end points, by blocking look-ups or by
 * callback. The local address comes from the cached interface list, and the external one from echo
 * services that are asked in turn. Both are kept in file-level state under `toolsLock`, while
 * `resolveLock` guards the callbacks and the flag that let overlapping `ResolveIPs` calls share
 * one thread. Neither mutex is recursive, so the code lets go of `toolsLock` before it calls a
 * method that takes it. Failed look-ups mostly end as an empty result and a log line, not as an
 * exception.
 */
#include "net/connection/SNTools.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Clock.h"
#include "platform/device/Settings.h"
#include "platform/net/Resolver.h"
#include "platform/object/Text.h"
#include "platform/web/HttpStream.h"
#include "resources/simple/GuardedCall.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace Vesk {

// The counter rises before it is read, so the first look-up gets 1, and 0 stays free for immediate
// answers until the counter wraps. A literal address uses up an index too, though its callback
// hears 0.
uint32_t SNTools::SimResolveEndPointAsync(const std::string& address, int port, ResolveEndPointCallback callback) {
    const uint32_t index = ++_resolveTaskIdx;
    if (const auto literal = IpAddress::Parse(address)) {
        if (const auto error =
                GuardedCall(callback, IMMEDIATELY_CALLBACK_IDX, address, port, IpEndPoint{*literal, port}))
            ZLogger::SNError("[SN] Async GetHostAddresses TryParse OK Callback Error. address:{0}, ex:{1}", address,
                             *error);
        return index;
    }

    // Captured by value, because the answer can come after this call has returned. A failure is
    // logged and still reaches the callback, with no end point, so a caller that waits for an
    // answer gets one.
    const auto answered = [index, address, port, callback](std::vector<IpAddress> addresses, std::string failure) {
        if (!failure.empty())
            ZLogger::SNError("[SN] Async GetHostAddresses GetHAsAsyncCallback Logic Error. address:{0} ex:{1}", address,
                             failure);
        std::optional<IpEndPoint> endPoint;
        if (const auto chosen = std::ranges::find_if(addresses, [](const IpAddress& ip) { return !ip.IsLoopback(); });
            chosen != addresses.end())
            endPoint = IpEndPoint{*chosen, port};
        if (const auto error = GuardedCall(callback, index, address, port, endPoint))
            ZLogger::SNError("[SN] Async GetHostAddresses End Callback Error. address:{0} ex:{1}", address, *error);
    };
    try {
        Resolver::ResolveAsync(address, answered);
    } catch (const std::exception& error) {
        ZLogger::SNError("[SN] Async GetHostAddresses Begin Error. address:{0} ex:{1}", address, error.what());
        // The look-up could not even start, so `answered` will not report it. The callback hears
        // of it here, before the return, and therefore with the immediate index.
        if (const auto inner = GuardedCall(callback, IMMEDIATELY_CALLBACK_IDX, address, port, std::nullopt))
            ZLogger::SNError("[SN] Async GetHostAddresses Begin Error Callback Error. address:{0} ex:{1}", address,
                             *inner);
    }
    return index;
}

} // namespace Vesk

namespace Vesk {

namespace {

// Guards the three values below. `localAddress` holds it while it builds the interface lists, so
// the list builders must not take it.
std::mutex toolsLock;
std::string mChecker;
std::optional<IpAddress> mLocalAddress;
std::optional<IpAddress> mExternalAddress;

// Guards the pending callbacks and the flag together, so that a callback is either heard by the
// running thread or starts a new one.
std::mutex resolveLock;
SNTools::OnResolve mOnResolve;
bool isResolving = false;

// None when the answer is empty or holds only loopback addresses.
std::optional<IpAddress> FirstUsable(const std::vector<IpAddress>& addresses) {
    const auto found = std::ranges::find_if(addresses, [](const IpAddress& ip) { return !ip.IsLoopback(); });
    return found == addresses.end() ? std::nullopt : std::optional(*found);
}

std::string ReadText(const std::string& url) {
    HttpStream stream(url, 0, 5, {});
    std::string text;
    uint8_t block[2048];
    // A read of 0 bytes ends the loop. The block has no terminating zero, so the text is appended
    // by size.
    while (const size_t size = stream.Read(block, 10))
        text.append(reinterpret_cast<const char*>(block), size);
    return text;
}

} // namespace

std::string SNTools::ipCheckerUrl() {
    std::scoped_lock lock(toolsLock);
    return mChecker;
}

void SNTools::setIpCheckerUrl(const std::string& url) {
    std::scoped_lock lock(toolsLock);
    if (url == mChecker)
        return;
    // Both cached addresses go, so the next request for the external one asks the new service
    // instead of returning the old answer.
    mChecker = url;
    mLocalAddress.reset();
    mExternalAddress.reset();
}

int SNTools::randomPort() {
    const auto ticks = Clock::Now().time_since_epoch().count() / 100;
    // The remainder runs from 0 to 49999, which gives ports 10000 to 59999. A clock count of
    // 12345678 becomes 123456, then 23456, and so port 33456.
    return static_cast<int>(ticks % 50000) + 10000;
}

const SNList<NetworkInterface>& SNTools::networkInterfaces() {
    static const SNList<NetworkInterface> interfaces = [] {
        SNList<NetworkInterface> list;
        // An error while listing is logged and leaves the list as it stands. The static is
        // initialised once, so that result lasts until the program ends.
        try {
            for (NetworkInterface& entry : ListNetworkInterfaces())
                if (entry.supportsIPv4 && entry.isUp)
                    list.Add(std::move(entry));
        } catch (const std::exception& error) {
            ZLogger::Error("[SN] {0}", error.what());
        }
        return list;
    }();
    return interfaces;
}

const SNList<IpAddress>& SNTools::localAddresses() {
    static const SNList<IpAddress> addresses = [] {
        SNList<IpAddress> list;
        const auto& interfaces = networkInterfaces();
        for (int i = interfaces.size - 1; i >= 0; --i)
            for (const IpAddress& address : interfaces.buffer[static_cast<size_t>(i)].unicastAddresses)
                if (IsValidAddress(address))
                    list.Add(address, true);
        try {
            for (const IpAddress& address : Resolver::Resolve(HostName()))
                if (IsValidAddress(address))
                    list.Add(address, true);
        } catch (const std::exception&) {
            // A host name that does not resolve adds nothing.
        }
        // Keeps the list from being empty, which `localAddress` relies on when it takes the front
        // element.
        if (list.size == 0)
            list.Add(IpAddress::Loopback());
        return list;
    }();
    return addresses;
}

bool SNTools::IsValidAddress(const IpAddress& address) {
    // The last test compares text, so it turns away any address whose first byte is 169, such as
    // 169.254.3.7.
    return address.IsV4() && !address.IsLoopback() && address != IpAddress::Broadcast() &&
           address != IpAddress::Any() && !address.ToString().starts_with("169.");
}

std::optional<IpAddress> SNTools::localAddress() {
    std::scoped_lock lock(toolsLock);
    if (!mLocalAddress) {
        const auto& list = localAddresses();
        const auto found =
            std::ranges::find_if(list, [](const IpAddress& ip) { return !ip.ToString().starts_with("25."); });
        mLocalAddress = found != list.end() ? *found : list.buffer.front();
    }
    return mLocalAddress;
}

void SNTools::setLocalAddress(std::optional<IpAddress> address) {
    std::scoped_lock lock(toolsLock);
    // Setting none makes the next `localAddress` call choose from the list again.
    mLocalAddress = address;
    if (!address || !localAddresses().Contains(*address))
        ZLogger::Error("[SN] {0} is not one of the local IP addresses. Strange things may happen.",
                       address ? address->ToString() : "none");
}

std::optional<IpAddress> SNTools::externalAddress() {
    if (const auto found = GetExternalAddress())
        return found;
    return localAddress();
}

std::optional<IpAddress> SNTools::GetExternalAddress() {
    {
        // The lock covers only the look at the cache. Holding it further would deadlock, since
        // `ipCheckerUrl`, `ResolveExternalIP` and `localAddress` each take it, and would block
        // other callers during the web requests.
        std::scoped_lock lock(toolsLock);
        if (mExternalAddress)
            return mExternalAddress;
    }
    std::vector<std::string> services{ipCheckerUrl()};
    if (const Json setting = Settings::Get("net.ipEchoServices"); setting.IsArray())
        for (const Json& entry : setting.AsArray())
            services.push_back(entry.AsString());
    for (const std::string& service : services)
        if (ResolveExternalIP(service)) {
            std::scoped_lock lock(toolsLock);
            return mExternalAddress;
        }
    ZLogger::Warning("Unable to resolve the external IP address via {0}", ipCheckerUrl());
    // This fallback is not stored as the external address, so a later call asks the services
    // again.
    return localAddress();
}

bool SNTools::ResolveExternalIP(const std::string& url) {
    if (url.empty())
        return false;
    try {
        const auto address = ResolveAddress(std::string(Trim(ReadText(url))));
        if (!address)
            return false;
        std::scoped_lock lock(toolsLock);
        mExternalAddress = address;
        isExternalIPReliable = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SNTools::ResolveIPs(OnResolve callback) {
    if (isExternalIPReliable) {
        if (callback)
            callback(localAddress(), externalAddress());
        return;
    }
    std::scoped_lock lock(resolveLock);
    // Each call wraps the callbacks before it, so they run in the order in which they were added.
    // Every layer guards its own callback, which is why `earlier` needs no guard here.
    const OnResolve earlier = std::move(mOnResolve);
    // They run on the resolving thread, where an error would end the program, and one must not keep the next unheard.
    mOnResolve = [earlier, callback](std::optional<IpAddress> local, std::optional<IpAddress> external) {
        if (earlier)
            earlier(local, external);
        if (const auto error = GuardedCall(callback, local, external))
            ZLogger::SNError("[SN] ResolveIPs callback error({0})", *error);
    };
    // A thread is already at work and will run the callback just added. The flag is read and set
    // under the lock, so two calls cannot both start a thread.
    if (std::exchange(isResolving, true))
        return;
    std::thread([] {
        // Whatever fails, the callbacks hear, and a later call resolves again.
        std::optional<IpAddress> local, external;
        try {
            local = localAddress();
            external = externalAddress();
        } catch (const std::exception& error) {
            ZLogger::SNError("[SN] ResolveIPs error({0})", error);
        }
        // Clearing the flag and taking the callbacks happen under one lock. A call that comes in
        // between would otherwise add a callback that no thread runs.
        std::scoped_lock hold(resolveLock);
        isResolving = false;
        if (const OnResolve callbacks = std::exchange(mOnResolve, {}))
            callbacks(local, external);
    }).detach();
}

std::optional<IpAddress> SNTools::ResolveAddress(const std::string& text) {
    const std::string trimmed(Trim(text));
    if (trimmed.empty())
        return std::nullopt;
    if (trimmed == "localhost")
        return IpAddress::Loopback();
    if (const auto parts = Split(trimmed, ':'); parts.size() == 2)
        if (const auto address = IpAddress::Parse(parts[0]))
            return address;
    if (const auto literal = IpAddress::Parse(trimmed))
        return literal;
    try {
        return FirstUsable(Resolver::Resolve(trimmed));
    } catch (const std::exception& error) {
        ZLogger::Error("[SN] ResolveAddress {0} ex:{1}", trimmed, error.what());
        return std::nullopt;
    }
}

std::optional<IpEndPoint> SNTools::ResolveEndPoint(const std::string& text) {
    const auto parts = Split(text, ':');
    const int port = parts.size() >= 2 ? ParseInt(parts[1]).value_or(0) : 0;
    const auto address = ResolveAddress(parts.empty() ? text : parts[0]);
    return address ? std::optional(IpEndPoint{*address, port}) : std::nullopt;
}

std::optional<IpEndPoint> SNTools::ResolveEndPoint(const std::string& address, int port) {
    auto endPoint = ResolveEndPoint(address);
    if (endPoint)
        endPoint->port = port;
    return endPoint;
}

std::optional<IpEndPoint> SNTools::SimResolveEndPoint(const std::string& address, int port) {
    // Unlike `ResolveAddress`, this neither trims the text nor treats "localhost" specially. A
    // name that leads only to loopback addresses gives none.
    if (const auto literal = IpAddress::Parse(address))
        return IpEndPoint{*literal, port};
    try {
        const auto found = FirstUsable(Resolver::Resolve(address));
        return found ? std::optional(IpEndPoint{*found, port}) : std::nullopt;
    } catch (const std::exception& error) {
        ZLogger::SNError("[SN] ResolveAddress {0} ex:{1}", address, error.what());
        return std::nullopt;
    }
}

std::optional<std::string> SNTools::GetSubnet(const std::optional<IpAddress>& address) {
    if (!address)
        return std::nullopt;
    const std::string text = address->ToString();
    const size_t dot = text.rfind('.');
    return dot == text.npos ? std::nullopt : std::optional(text.substr(0, dot));
}

std::optional<std::string> SNTools::GetResponse(const Ref<WebRequest>& request) {
    try {
        // A null request counts as failed, and an exception while the text is read also ends as
        // none.
        if (!request || request->hasFailed())
            return std::nullopt;
        return request->text();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace Vesk
