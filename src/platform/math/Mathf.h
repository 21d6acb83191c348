#pragma once

#include "platform/object/Marks.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vesk {

/// Single-precision helpers that the standard library lacks. Angles are in degrees.
struct SCRIPT_CLASS("Stage") Mathf {
    static constexpr float PI = 3.14159265f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// Unlike `std::clamp`, defined when `min` is above `max`.
    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : value > max ? max : value;
    }
    static constexpr int Clamp(int value, int min, int max) { return value < min ? min : value > max ? max : value; }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static constexpr float InverseLerp(float a, float b, float value) {
        return a == b ? 0.0f : Clamp01((value - a) / (b - a));
    }

    /// The sign of 0 is +1.
    static constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

    static float MoveTowards(float current, float target, float maxDelta) {
        return std::abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
    }

    /// Wraps into 0 to `length`, or runs back and forth between them.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) { return length - std::abs(Repeat(t, length * 2.0f) - length); }

    /// The shortest turn from one angle to another, in -180 to 180.
    static float DeltaAngle(float current, float target) {
        const float delta = Repeat(target - current, 360.0f);
        return delta > 180.0f ? delta - 360.0f : delta;
    }

    static bool Approximately(float a, float b) {
        return std::abs(b - a) <= 1e-6f * std::fmax(std::abs(a), std::abs(b));
    }

    /// Truncates toward 0. NaN gives 0 and a value out of range the nearest limit, where a cast would be undefined.
    static constexpr int ToInt(double value) {
        return value != value ? 0 : value <= INT32_MIN ? INT32_MIN : value >= INT32_MAX ? INT32_MAX : int(value);
    }
    static int FloorToInt(float value) { return ToInt(std::floor(value)); }
    static int CeilToInt(float value) { return ToInt(std::ceil(value)); }
    /// Halves go to the even neighbour.
    static int RoundToInt(float value) { return ToInt(std::nearbyint(value)); }
};

} // namespace Vesk
