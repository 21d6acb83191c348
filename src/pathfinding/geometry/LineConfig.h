#pragma once

#include "platform/math/Vector2.h"
#include "platform/object/Object.h"

#include <algorithm>

namespace Vesk {

/// A line in the plane: y = k x + b, or the vertical at `x`.
class SCRIPT_CLASS("") LineConfig : public Object {
public:
    LineConfig() = default;
    LineConfig(Vector2 p1, Vector2 p2);
    LineConfig(float k, float b) : k(k), b(b) {}
    explicit LineConfig(float x) : x(x), isVertical(true) {}

    /// The y at an x; minus infinity on a vertical line.
    float Evaluate(float x) const { return isVertical ? -Mathf::Infinity : k * x + b; }
    /// To one decimal, but exactly on a vertical line.
    bool IsInLine(Vector2 point) const;

    /// To one decimal, with halves going to the even digit.
    NO_SCRIPT static double Rounded(float value) { return std::nearbyint(double{value} * 10) / 10; }
    /// Whether two values differ by no more than a float's error in reaching them: on either side of a half they
    /// round apart, and are one all the same.
    NO_SCRIPT static bool IsWithinError(float a, float b) {
        return std::abs(a - b) <= 1e-5f * std::max({1.0f, std::abs(a), std::abs(b)});
    }

    float k = 0;
    float b = 0;
    float x = 0;
    bool isVertical = false;
};

} // namespace Vesk
