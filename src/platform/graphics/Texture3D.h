#pragma once

#include "platform/graphics/Texture.h"
#include "platform/object/Containers.h"

namespace Vesk {

/// A volume of one 8-bit channel, which shaders read as alpha.
class SCRIPT_CLASS("Stage") Texture3D final : public Texture {
public:
    /// `values` runs along x, then y, then z, and must fill the volume exactly.
    Texture3D(int width, int height, int depth, Bytes values)
        : Texture(width, height), _depth(depth), _values(std::move(values)) {
        if (depth < 1 || std::ssize(_values) != int64_t{width} * height * depth)
            throw ArgumentError("The values do not fill the 3D texture");
    }

    PROPERTY int depth() const { return _depth; }
    NO_SCRIPT ByteView values() const { return _values; }

private:
    int _depth;
    Bytes _values;
};

} // namespace Vesk
