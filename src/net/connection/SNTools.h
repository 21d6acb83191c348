#pragma once

#include "platform/net/IpAddress.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace Vesk {

/// The socket layer's address utilities.
class SNTools {
public:
    /// The index of answers given before the look-up call returns.
    static constexpr uint32_t IMMEDIATELY_CALLBACK_IDX = 0;

    /// (index, address, port, end point or none); it runs on the resolver's thread unless the address is literal.
    using ResolveEndPointCallback =
        std::function<void(uint32_t idx, const std::string& address, int port, std::optional<IpEndPoint> endPoint)>;

    /// Resolves to the first address of the answer that is not loopback. A literal address answers at once with
    /// `IMMEDIATELY_CALLBACK_IDX`; otherwise the answer carries the index that this gives.
    static uint32_t SimResolveEndPointAsync(const std::string& address, int port, ResolveEndPointCallback callback);

private:
    static inline std::atomic<uint32_t> _resolveTaskIdx = 0;
};

} // namespace Vesk
