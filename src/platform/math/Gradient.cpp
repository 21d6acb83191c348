#include "platform/math/Gradient.h"

#include <algorithm>

namespace Vesk {
namespace {

template <class Key, class Value>
Value Sample(const std::vector<Key>& keys, Value Key::*value, float time, Value fallback) {
    if (keys.empty())
        return fallback;
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    const Key& from = next == keys.begin() ? *next : next[-1];
    const Key& to = next == keys.end() ? from : *next;
    return from.*value + (to.*value - from.*value) * Mathf::InverseLerp(from.time, to.time, time);
}

template <class Key>
bool Sort(std::vector<Key>& keys) {
    if (std::ranges::is_sorted(keys, {}, &Key::time))
        return false;
    std::ranges::stable_sort(keys, {}, &Key::time);
    return true;
}

} // namespace

bool Gradient::SortKeys() {
    const bool colorsWereOut = Sort(colorKeys);
    return Sort(alphaKeys) || colorsWereOut;
}

Color Gradient::Evaluate(float time) const {
    return Sample(colorKeys, &GradientColorKey::color, time, Color::white())
        .WithAlpha(Sample(alphaKeys, &GradientAlphaKey::alpha, time, 1.0f));
}

} // namespace Vesk
