/*
 * Computes the easing shapes from one "In" formula for each family and gets the other forms by
 * mirroring it.
 */
#include "platform/animation/Ease.h"

#include "platform/math/Mathf.h"

namespace Vesk {

namespace {

float BounceOut(float t) {
    constexpr float steepness = 7.5625f;
    constexpr float unit = 1 / 2.75f;
    const auto arc = [&](float middle, float floor) { return steepness * (t - middle) * (t - middle) + floor; };
    // Four parabolas of the same steepness that meet at height 1. At t = `unit` the first gives
    // 7.5625 / (2.75 * 2.75) = 1 and the second 0.25 + 0.75 = 1, so there is no jump.
    return t < unit          ? arc(0, 0)
           : t < 2 * unit    ? arc(1.5f * unit, 0.75f)
           : t < 2.5f * unit ? arc(2.25f * unit, 0.9375f)
                             : arc(2.625f * unit, 0.984375f);
}

/// The "In" form of each family, in the order of the enumeration. The other two forms are its mirror images.
constexpr float (*Families[])(float) = {
    [](float t) { return 1 - std::cos(t * Mathf::PI / 2); },
    [](float t) { return t * t; },
    [](float t) { return t * t * t; },
    [](float t) { return t * t * t * t; },
    [](float t) { return t * t * t * t * t; },
    [](float t) { return std::exp2(10 * (t - 1)); },
    [](float t) { return 1 - std::sqrt(1 - t * t); },
    [](float t) { return std::exp2(10 * (t - 1)) * std::cos((t - 1) * 2 * Mathf::PI / 0.3f); },
    [](float t) { return t * t * (2.70158f * t - 1.70158f); },
    [](float t) { return 1 - BounceOut(1 - t); },
};

} // namespace

float EvaluateEase(Ease ease, float time) {
    // The formulas alone would not give exact ends: InExpo at 0 comes to 1/1024.
    if (time <= 0 || time >= 1 || ease == Ease::Linear)
        return Mathf::Clamp01(time);
    if (ease < Ease::InSine || ease > Ease::InOutBounce)
        ease = Ease::OutQuad;

    // The enumeration lists In, Out and InOut for each family in turn. OutQuad has index 4, so
    // family 1 and form 1, and the time 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    const int index = static_cast<int>(ease) - static_cast<int>(Ease::InSine);
    const auto in = Families[index / 3];
    switch (index % 3) {
    case 0:
        return in(time);
    case 1:
        return 1 - in(1 - time);
    default:
        return time < 0.5f ? in(2 * time) / 2 : 1 - in(2 - 2 * time) / 2;
    }
}

} // namespace Vesk
