/*
 * Makes rotations from angles, axes and directions, reads angles back out of them, and moves
 * between two of them. Lerp and Slerp differ in the weights that they hand to Blend, which picks
 * the shorter way and restores unit length. RotateTowards turns a limit in degrees into a fraction
 * for Slerp.
 */
#include "platform/math/Quaternion.h"

#include "platform/math/Vector4.h"

#include <glm/gtc/quaternion.hpp>

namespace Vesk {
namespace {

// A quaternion and its negative are the same rotation, so a negative dot product means that
// flipping one gives the shorter way. The weights need not add up to 1, since the result is
// normalized.
Quaternion Blend(Quaternion a, float weightA, Quaternion b, float weightB) {
    if (Quaternion::Dot(a, b) < 0)
        weightB = -weightB;
    return Quaternion(a.x * weightA + b.x * weightB, a.y * weightA + b.y * weightB, a.z * weightA + b.z * weightB,
                      a.w * weightA + b.w * weightB)
        .normalized();
}

/// Rounding leaves an angle of 0 a hair below it, which must not read back as 360.
float ToWholeTurn(double radians) {
    const auto degrees = static_cast<float>(glm::degrees(radians));
    // So -90 becomes 270, while -0.00005 becomes 0.
    return degrees < -1e-4f ? degrees + 360.0f : std::max(0.0f, degrees);
}

} // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    if (axis.magnitude() <= Vector3::Epsilon)
        return identity();
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const Vector3 v = axis.normalized() * std::sin(half);
    return {v.x, v.y, v.z, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 z = forward.normalized();
    const Vector3 x = Vector3::Cross(up.normalized(), z).normalized();
    // Zero when `up` is parallel to `forward` or either has no direction. If `forward` is the one
    // without, FromToRotation sees a zero vector and returns the identity.
    if (x == Vector3::zero())
        return FromToRotation(Vector3::forward(), z);
    const Vector3 y = Vector3::Cross(z, x);
    const glm::quat q = glm::quat_cast(glm::mat3(x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z));
    return {q.x, q.y, q.z, q.w};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    from = from.normalized();
    to = to.normalized();
    const float cosine = Vector3::Dot(from, to);
    // For opposite directions the cross product and 1 + cosine both vanish, so this takes a half
    // turn about some perpendicular axis. The helper must not be parallel to `from`, hence the
    // choice by its x.
    if (cosine < -1.0f + 1e-6f) {
        const Vector3 other = std::abs(from.x) < 0.9f ? Vector3::right() : Vector3::forward();
        return AngleAxis(180.0f, Vector3::Cross(from, other));
    }
    const Vector3 axis = Vector3::Cross(from, to);
    // Normalizing (sine, 1 + cosine) yields the half angle without trigonometry: at 90 degrees,
    // (1, 1) becomes (0.707, 0.707).
    return Quaternion(axis.x, axis.y, axis.z, 1.0f + cosine).normalized();
}

Vector3 Quaternion::eulerAngles() const {
    // In double, since near the poles the angles come from small differences.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(w, x, y, z)));
    // The horizontal length of the turned +Z. It is never negative, so pitch stays within 90
    // degrees of level before wrapping: -30 reads as 330.
    const double level = std::hypot(m[2].x, m[2].z);
    const float pitch = ToWholeTurn(std::atan2(-m[2].y, level));
    // Here +Z has too little horizontal part to give a heading, so that is read from where +X
    // goes.
    if (level < 1e-4)
        return {pitch, ToWholeTurn(std::atan2(-m[0].z, m[0].x)), 0};
    return {pitch, ToWholeTurn(std::atan2(m[2].x, m[2].z)), ToWholeTurn(std::atan2(m[0].y, m[1].y))};
}

Quaternion Quaternion::normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    return length > Vector3::Epsilon ? Quaternion(x / length, y / length, z / length, w / length) : identity();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float cosine = std::abs(Dot(a, b));
    // Rounding can lift the cosine above 1, where acos gives NaN. Turns below about 0.16 degrees
    // count as 0.
    return cosine > 1.0f - 1e-6f ? 0 : 2.0f * std::acos(cosine) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    return Blend(a, 1.0f - t, b, t);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    const float cosine = std::abs(Dot(a, b));
    // As the arc nears 0 both sine weights do too, leaving nothing to normalize.
    if (cosine > 0.9995f)
        return Lerp(a, b, t);
    t = Mathf::Clamp01(t);
    const float arc = std::acos(cosine);
    return Blend(a, std::sin((1.0f - t) * arc), b, std::sin(t * arc));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxAngle) {
    const float angle = Angle(from, to);
    // The zero test keeps the division valid. Slerp clamps the fraction, so a limit of 120 on a
    // turn of 90 stops at `to`.
    return angle == 0 ? to : Slerp(from, to, maxAngle / angle);
}

std::string Quaternion::ToString(std::string_view format) const {
    return Vector4(x, y, z, w).ToString(format);
}

} // namespace Vesk
