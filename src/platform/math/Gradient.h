#pragma once

#include "platform/math/Color.h"
#include "platform/object/Object.h"

#include <vector>

namespace Vesk {

struct SCRIPT_CLASS("Stage") GradientColorKey {
    Color color;
    float time = 0;
};

struct SCRIPT_CLASS("Stage") GradientAlphaKey {
    float alpha = 0;
    float time = 0;
};

/// A colour over the times 0 to 1. Colour and alpha have keys of their own, in the order of their times; without any
/// they are white and opaque.
class SCRIPT_CLASS("Stage") Gradient : public Record {
public:
    Color Evaluate(float time) const;
    /// Puts keys that were filled in out of order, as content may list them, in the order of their times; keys of one
    /// time keep their order. Gives whether any were out of order.
    NO_SCRIPT bool SortKeys();

    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
};

} // namespace Vesk
