#pragma once

#include "platform/math/AnimationCurve.h"

#include <optional>

namespace Vesk {

/// A number of a particle system: a constant, a value that each particle draws from a range, or either of them times a
/// curve. Content writes `2`, `[1, 3]` or `{"constant": 2, "curve": {"keys": [...]}}`.
struct SCRIPT_CLASS("Stage") ParticleCurve {
    float constant = 0;
    /// The other end of the range.
    std::optional<float> limit;
    /// Over the times 0 to 1.
    Ref<AnimationCurve> curve;

    ParticleCurve() = default;
    ParticleCurve(float constant) : constant(constant) {}

    /// `chance`, from 0 to 1, picks from the range.
    float Evaluate(float time, float chance = 1) const {
        return (limit ? constant + (*limit - constant) * chance : constant) * (curve ? curve->Evaluate(time) : 1);
    }
};

} // namespace Vesk
