/*
 * Decides afresh from the handles given whether the requester is kept alive.
 */
#include "world/pool/DuckPeer.h"

#include "world/pool/DuckResult.h"

#include <algorithm>

namespace Vesk {

void DuckPeer::HoldWhileClaiming(std::initializer_list<const DuckResult*> handles) {
    const bool claims =
        std::ranges::any_of(handles, [](const DuckResult* handle) { return handle && handle->claims(); });
    // Clearing this may free the requester, so it comes last.
    _held = claims ? Ref<Object>(_owner) : nullptr;
}

} // namespace Vesk
