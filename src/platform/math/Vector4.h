/*
 * Carries four floats through the matrix code and does its arithmetic as a Vector3 plus a separate
 * w. No operation here divides by w; Matrix4x4::MultiplyPoint does that itself.
 */
#pragma once

#include "platform/math/Vector3.h"

namespace Vesk {

/// Four floats: a homogeneous point, a plane or a shader value.
struct SCRIPT_CLASS("Stage") Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // Under a Matrix4x4, a w of 1 lets the last column move the vector, and a w of 0 leaves that
    // column out.
    constexpr Vector4(Vector3 v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    PROPERTY static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    PROPERTY static constexpr Vector4 one() { return {1, 1, 1, 1}; }
    PROPERTY constexpr Vector3 xyz() const { return {x, y, z}; }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

    std::string ToString(std::string_view format = {}) const;

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.xyz() + b.xyz(), a.w + b.w}; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.xyz() - b.xyz(), a.w - b.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.xyz() * s, a.w * s}; }
    friend constexpr Vector4 operator/(Vector4 a, float s) { return {a.xyz() / s, a.w / s}; }
    friend constexpr bool operator==(Vector4 a, Vector4 b) {
        // All four differences count together, w as much as the rest.
        return Dot(a - b, a - b) < Vector3::Epsilon * Vector3::Epsilon;
    }
};

} // namespace Vesk
