#pragma once

#include "platform/math/Mathf.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Vesk {

/// A point or direction in left-handed space: X to the right, Y up, Z forward.
struct SCRIPT_CLASS("Stage") Vector3 {
    /// A difference shorter than this is no difference, and a vector shorter than this has no direction.
    static constexpr float Epsilon = 1e-5f;

    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    PROPERTY static constexpr Vector3 zero() { return {0, 0, 0}; }
    PROPERTY static constexpr Vector3 one() { return {1, 1, 1}; }
    PROPERTY static constexpr Vector3 right() { return {1, 0, 0}; }
    PROPERTY static constexpr Vector3 left() { return {-1, 0, 0}; }
    PROPERTY static constexpr Vector3 up() { return {0, 1, 0}; }
    PROPERTY static constexpr Vector3 down() { return {0, -1, 0}; }
    PROPERTY static constexpr Vector3 forward() { return {0, 0, 1}; }
    PROPERTY static constexpr Vector3 back() { return {0, 0, -1}; }

    PROPERTY constexpr float sqrMagnitude() const { return Dot(*this, *this); }
    PROPERTY float magnitude() const { return std::sqrt(sqrMagnitude()); }
    PROPERTY Vector3 normalized() const {
        const float length = magnitude();
        return length > Epsilon ? *this / length : zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// Component by component.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    /// Turns the direction at a steady rate while the length changes linearly.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
    /// In degrees, 0 to 180; 0 when either has no direction.
    static float Angle(Vector3 from, Vector3 to);

    /// `format` applies to each component, and is "F1" when empty.
    std::string ToString(std::string_view format = {}) const;

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < Epsilon * Epsilon; }
    constexpr Vector3& operator+=(Vector3 other) { return *this = *this + other; }
    constexpr Vector3& operator-=(Vector3 other) { return *this = *this - other; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
};

} // namespace Vesk
