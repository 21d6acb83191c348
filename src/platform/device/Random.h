#pragma once

#include "platform/object/Marks.h"

#include <cstdint>

namespace Vesk {

/// The one random source, for presentation and never for deterministic logic. Any thread may use it.
class SCRIPT_CLASS("Stage") Random {
public:
    /// Makes what follows repeatable.
    static void InitState(int64_t seed);

    /// From 0 to 1.
    PROPERTY static float value();
    /// From `min` up to, but not including, `max`; `min` when they are equal.
    static int Range(int min, int max);
    static float Range(float min, float max);
    /// What `Range` gives first after `InitState(seed)`, from a generator of its own: the shared one is left alone.
    static int RangeFrom(int64_t seed, int min, int max);
};

} // namespace Vesk
