/*
 * Gives two-component arithmetic, and borrows Vector3 with z at 0 for normalizing, angles and
 * equality, so that both types share one set of tolerances. The compound operators are written
 * through the plain ones and follow any change to them.
 */
#pragma once

#include "platform/math/Vector3.h"

namespace Vesk {

/// A point or direction in a plane, with the tolerances of Vector3.
struct SCRIPT_CLASS("Stage") Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    /// Drops z.
    constexpr explicit Vector2(Vector3 v) : x(v.x), y(v.y) {}

    PROPERTY static constexpr Vector2 zero() { return {0, 0}; }
    PROPERTY static constexpr Vector2 one() { return {1, 1}; }
    PROPERTY static constexpr Vector2 right() { return {1, 0}; }
    PROPERTY static constexpr Vector2 up() { return {0, 1}; }

    // The default z of 0 leaves lengths and angles unchanged, which normalized, Angle and equality
    // rely on.
    constexpr Vector3 WithZ(float z = 0) const { return {x, y, z}; }

    PROPERTY constexpr float sqrMagnitude() const { return Dot(*this, *this); }
    PROPERTY float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Gives zero for a vector no longer than Vector3::Epsilon.
    PROPERTY Vector2 normalized() const { return Vector2(WithZ().normalized()); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // Carries no sign: right to up and up to right are both 90 degrees.
    static float Angle(Vector2 from, Vector2 to) { return Vector3::Angle(from.WithZ(), to.WithZ()); }
    // Runs past the ends: from (0, 0) to (10, 0), a `t` of 1.5 gives (15, 0), where Lerp stops at
    // (10, 0).
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

    std::string ToString(std::string_view format = {}) const;

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return a * s; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Equality within a distance does not chain: x values of 0 and 0.000006 match, as do 0.000006
    // and 0.000012, but 0 and 0.000012 do not. That makes it unfit for keys.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.WithZ() == b.WithZ(); }
    constexpr Vector2& operator+=(Vector2 other) { return *this = *this + other; }
    constexpr Vector2& operator-=(Vector2 other) { return *this = *this - other; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
};

} // namespace Vesk
