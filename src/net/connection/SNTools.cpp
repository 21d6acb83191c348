#include "net/connection/SNTools.h"

#include "core/logging/ZLogger.h"
#include "platform/net/Resolver.h"

#include <algorithm>

namespace Vesk {

uint32_t SNTools::SimResolveEndPointAsync(const std::string& address, int port, ResolveEndPointCallback callback) {
    const uint32_t index = ++_resolveTaskIdx;
    if (const auto literal = IpAddress::Parse(address)) {
        try {
            callback(IMMEDIATELY_CALLBACK_IDX, address, port, IpEndPoint{*literal, port});
        } catch (const std::exception& error) {
            ZLogger::SNError("[SN] Async GetHostAddresses TryParse OK Callback Error. address:{0}, ex:{1}", address,
                             error.what());
        }
        return index;
    }

    const auto answered = [index, address, port, callback](std::vector<IpAddress> addresses, std::string failure) {
        if (!failure.empty())
            ZLogger::SNError("[SN] Async GetHostAddresses GetHAsAsyncCallback Logic Error. address:{0} ex:{1}", address,
                             failure);
        std::optional<IpEndPoint> endPoint;
        if (const auto chosen = std::ranges::find_if(addresses, [](const IpAddress& ip) { return !ip.IsLoopback(); });
            chosen != addresses.end())
            endPoint = IpEndPoint{*chosen, port};
        try {
            callback(index, address, port, endPoint);
        } catch (const std::exception& error) {
            ZLogger::SNError("[SN] Async GetHostAddresses End Callback Error. address:{0} ex:{1}", address,
                             error.what());
        }
    };
    try {
        Resolver::ResolveAsync(address, answered);
    } catch (const std::exception& error) {
        ZLogger::SNError("[SN] Async GetHostAddresses Begin Error. address:{0} ex:{1}", address, error.what());
        try {
            callback(IMMEDIATELY_CALLBACK_IDX, address, port, std::nullopt);
        } catch (const std::exception& inner) {
            ZLogger::SNError("[SN] Async GetHostAddresses Begin Error Callback Error. address:{0} ex:{1}", address,
                             inner.what());
        }
    }
    return index;
}

} // namespace Vesk
