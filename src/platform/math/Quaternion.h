#pragma once

#include "platform/math/Vector3.h"

namespace Vesk {

/// A rotation. Angles are in degrees, and a positive turn about Y takes +Z toward +X.
struct SCRIPT_CLASS("Stage") Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    PROPERTY static constexpr Quaternion identity() { return {}; }

    /// Turns about Z, then X, then Y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 angles) { return Euler(angles.x, angles.y, angles.z); }
    /// The identity when the axis has no direction.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    /// Takes +Z to `forward`, with +Y as near to `up` as can be. The identity when `forward` has no direction.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    /// The shortest rotation from one direction to another.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    /// Each in 0 to 360. Straight up or down, the roll is 0 and the heading carries the whole turn.
    PROPERTY Vector3 eulerAngles() const;
    PROPERTY Quaternion normalized() const;

    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);
    /// Both take the shorter way round and clamp `t`.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxAngle);

    std::string ToString(std::string_view format = {}) const;

    /// Turns by `b`, then by `a`.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 axis(q.x, q.y, q.z);
        const Vector3 twice = 2.0f * Vector3::Cross(axis, v);
        return v + q.w * twice + Vector3::Cross(axis, twice);
    }
    friend constexpr bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }
};

} // namespace Vesk
