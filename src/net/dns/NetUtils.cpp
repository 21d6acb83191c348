#include "net/dns/NetUtils.h"

#include "core/logging/ZLogger.h"
#include "platform/net/Resolver.h"
#include "platform/object/StackTrace.h"
#include "resources/simple/GuardedCall.h"

#include <algorithm>

namespace Vesk {

namespace {

std::vector<IpAddress> WithoutLoopback(std::vector<IpAddress> addresses) {
    std::erase_if(addresses, [](const IpAddress& address) { return address.IsLoopback(); });
    return addresses;
}

/// Starts the look-up, and gives its answer, less loopback, to `finish`; none when nothing is left or it failed. The
/// flag tells a look-up that could not be started, which calls back at once.
void LookUp(const std::string& address, std::string_view kind,
            std::function<void(std::optional<std::vector<IpAddress>>, bool isBegin)> finish) {
    try {
        Resolver::ResolveAsync(address, [address, finish](std::vector<IpAddress> found, std::string failure) {
            if (!failure.empty())
                ZLogger::Warning("[NetUtils] Async GetHostAddresses GHARequestCallback Logic Error. address:{0} ex:{1}",
                                 address, failure);
            std::vector<IpAddress> usable = WithoutLoopback(std::move(found));
            finish(usable.empty() ? std::nullopt : std::optional(std::move(usable)), false);
        });
    } catch (const std::exception& error) {
        ZLogger::Warning(kind == "S" ? "[NetUtils] S Async GetHostAddresses Begin Error. address:{0} ex:{1}"
                                     : "[NetUtils] M Async GetHostAddresses Begin Error. address:{0} ex:{1}",
                         address, error.what());
        finish(std::nullopt, true);
    }
}

} // namespace

std::optional<IpAddress> NetUtils::ResolveAddress(const std::string& address) {
    if (const auto literal = IpAddress::Parse(address))
        return literal;
    try {
        const std::vector<IpAddress> usable = WithoutLoopback(Resolver::Resolve(address));
        return usable.empty() ? std::nullopt : std::optional(usable.front());
    } catch (const std::exception& error) {
        ZLogger::Warning("[NetUtils] ResolveAddress {0} ex:{1}", address, error.what());
        return std::nullopt;
    }
}

std::optional<std::vector<IpAddress>> NetUtils::ResolveMultiAddress(const std::string& address) {
    try {
        std::vector<IpAddress> usable = WithoutLoopback(Resolver::Resolve(address));
        return usable.empty() ? std::nullopt : std::optional(std::move(usable));
    } catch (const std::exception& error) {
        ZLogger::Warning("[NetUtils] ResolveMultiAddress {0} ex:{1}", address, error.what());
        return std::nullopt;
    }
}

void NetUtils::ResolveAddressAsync(const std::string& address, ResolveAddressCallback callback) {
    if (const auto literal = IpAddress::Parse(address)) {
        if (const auto error = GuardedCall(callback, address, literal))
            ZLogger::Warning(
                "[ResolveMultiAddressAsync] S Async ResolveAddress TryParse OK SCallback Error. address:{0}, ex:{1}",
                address, *error);
        return;
    }
    LookUp(address, "S", [address, callback](std::optional<std::vector<IpAddress>> found, bool isBegin) {
        const auto error = GuardedCall(callback, address, found ? std::optional(found->front()) : std::nullopt);
        if (error && isBegin)
            ZLogger::Warning("[NetUtils] S Async GetHostAddresses Begin Error SCallback Error. address:{0} ex:{1}",
                             address, *error);
        else if (error)
            ZLogger::Warning("[NetUtils] Async GetHostAddresses End SCallback Error. address:{0} ex:{1}\n{2}\n",
                             address, *error, CaptureStackTrace());
    });
}

void NetUtils::ResolveMultiAddressAsync(const std::string& address, ResolveMultiAddressCallback callback) {
    LookUp(address, "M", [address, callback](std::optional<std::vector<IpAddress>> found, bool isBegin) {
        const auto error = GuardedCall(callback, address, found);
        if (error && isBegin)
            ZLogger::Warning("[NetUtils] M Async GetHostAddresses Begin Error MCallback Error. address:{0} ex:{1}",
                             address, *error);
        else if (error)
            ZLogger::Warning("[NetUtils] Async GetHostAddresses End MCallback Error. address:{0} ex:{1}\n{2}\n",
                             address, *error, CaptureStackTrace());
    });
}

} // namespace Vesk
