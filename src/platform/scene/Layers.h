#pragma once

#include "platform/object/Marks.h"

#include <cstdint>
#include <string>

namespace Vesk {

/// The names of the 32 layers, from the setting "layers".
class SCRIPT_CLASS("Stage") Layers {
public:
    /// -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    /// Empty when the layer has none.
    static std::string LayerToName(int layer);

    /// The mask of one layer, whose index counts modulo 32: -1 gives the highest bit.
    static constexpr int Bit(int layer) { return static_cast<int>(uint32_t{1} << (layer & 31)); }
};

} // namespace Vesk
