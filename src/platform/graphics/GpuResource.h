#pragma once

#include <cstdint>
#include <memory>

namespace Vesk {

/// What the backend keeps on the device for one texture, mesh, shader or buffer. Destructing it frees that.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

/// Where an asset holds its device copy, which the backend makes or refreshes when it first draws with it.
struct GpuSlot {
    std::unique_ptr<GpuResource> resource;
    bool isStale = true;

    void Free() {
        resource.reset();
        isStale = true;
    }
};

} // namespace Vesk
