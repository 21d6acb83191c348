#pragma once

#include "platform/graphics/gles/Device.h"

namespace Vesk::Gles {

/// Owns one object of the driver, which it makes on first use, and counts it in the device's statistics.
class GlName {
public:
    enum class Kind { Texture, Renderbuffer, Framebuffer, Buffer, VertexArray, Program };

    explicit GlName(Kind kind) : _kind(kind) {}
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    ~GlName();

    unsigned Get();
    /// 0 while it has not been used.
    unsigned IfMade() const { return _name; }

private:
    Kind _kind;
    unsigned _name = 0;
};

/// The device's copy in a slot, made empty if there is none.
template <class T>
T& ResourceIn(GpuSlot& slot) {
    if (!slot.resource)
        slot.resource = std::make_unique<T>();
    return static_cast<T&>(*slot.resource);
}

} // namespace Vesk::Gles
