#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "platform/math/Vector3.h"

namespace Vesk {

/// A position or direction in fixed point. The ground is the XZ plane; a heading of 0 points along +Z and 90 along +X.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DetVector3 {
public:
    DetNumber x;
    DetNumber y;
    DetNumber z;

    constexpr DetVector3() = default;
    constexpr DetVector3(DetNumber x, DetNumber y, DetNumber z) : x(x), y(y), z(z) {}
    constexpr DetVector3(int x, int y, int z) : x(x), y(y), z(z) {}
    /// From the raw counts; the flag only chooses this form.
    constexpr DetVector3(int64_t x, int64_t y, int64_t z, bool) : x(x, true), y(y, true), z(z, true) {}
    /// From three fractions.
    constexpr DetVector3(int xn, int xd, int yn, int yd, int zn, int zd) : x(xn, xd), y(yn, yd), z(zn, zd) {}
    explicit DetVector3(Vector3 v) : x(v.x), y(v.y), z(v.z) {}

    PROPERTY static constexpr DetVector3 zero() { return {0, 0, 0}; }
    PROPERTY static constexpr DetVector3 one() { return {1, 1, 1}; }
    PROPERTY static constexpr DetVector3 right() { return {1, 0, 0}; }
    PROPERTY static constexpr DetVector3 up() { return {0, 1, 0}; }
    PROPERTY static constexpr DetVector3 forward() { return {0, 0, 1}; }

    /// For placing scene objects, never for logic.
    PROPERTY constexpr Vector3 value() const { return {x.value(), y.value(), z.value()}; }
    void ToLua(OUT int64_t& rawX, OUT int64_t& rawY, OUT int64_t& rawZ) const;

    /// Lengths are `DetNumber::maxValue` once a component reaches 100000.
    PROPERTY DetNumber magnitude() const { return Length(x.numer(), y.numer(), z.numer()); }
    static DetNumber Distance(DetVector3 a, DetVector3 b) {
        return Length(Difference(a.x, b.x), Difference(a.y, b.y), Difference(a.z, b.z));
    }
    /// On the ground plane.
    static DetNumber Distance2(DetVector3 a, DetVector3 b) {
        return Length(Difference(a.x, b.x), 0, Difference(a.z, b.z));
    }
    /// Not the squared length but the length times 10000, which is what scripts have always been given.
    PROPERTY DetNumber sqrMagnitude() const;

    /// A vector of length 0 stays 0. The first two change this vector, and give it as well.
    DetVector3 SelfNormalize() { return *this = normalized(); }
    DetVector3 SelfNormalize2D() { return *this = DetVector3(x, DetNumber::zero(), z).normalized(); }
    DetVector3 Normalize() const { return normalized(); }
    PROPERTY DetVector3 normalized() const { return *this / magnitude(); }

    static constexpr DetNumber Dot(DetVector3 a, DetVector3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    static constexpr DetVector3 Cross(DetVector3 a, DetVector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// Does not clamp `t`.
    static constexpr DetVector3 Lerp(DetVector3 a, DetVector3 b, DetNumber t) { return a + (b - a) * t; }
    /// Turns on the ground plane by whole degrees, the shorter way. With equal headings it gives `current` unchanged.
    static DetVector3 RotateTowards(DetVector3 current, DetVector3 target, int maxAngleDelta);

    constexpr bool Equals(DetVector3 other) const { return *this == other; }
    int GetHashCode() const;
    std::string ToString() const;

    friend constexpr DetVector3 operator+(DetVector3 a, DetVector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr DetVector3 operator-(DetVector3 a, DetVector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr DetVector3 operator-(DetVector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr DetVector3 operator*(DetVector3 a, DetNumber s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr DetVector3 operator*(DetNumber s, DetVector3 a) { return a * s; }
    friend constexpr DetVector3 operator*(DetVector3 a, int k) { return {a.x * k, a.y * k, a.z * k}; }
    friend constexpr DetVector3 operator*(int k, DetVector3 a) { return a * k; }
    friend constexpr DetVector3 operator/(DetVector3 a, DetNumber s) { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr DetVector3 operator/(DetVector3 a, int k) { return a / DetNumber(k); }
    friend constexpr bool operator==(DetVector3 a, DetVector3 b) = default;
    constexpr DetVector3& operator+=(DetVector3 other) { return *this = *this + other; }
    constexpr DetVector3& operator-=(DetVector3 other) { return *this = *this - other; }

private:
    static constexpr int64_t Difference(DetNumber a, DetNumber b) { return Wrapping::Subtract(a.numer(), b.numer()); }

    static constexpr bool IsMeasurable(int64_t raw) { return raw > -1'000'000'000 && raw < 1'000'000'000; }

    /// Truncates a double's root, which for large sums is not always the integer root. Peers do the same.
    static DetNumber Length(int64_t x, int64_t y, int64_t z) {
        if (!IsMeasurable(x) || !IsMeasurable(y) || !IsMeasurable(z))
            return DetNumber::maxValue();
        return DetNumber::FromRaw(static_cast<int64_t>(std::sqrt(static_cast<double>(x * x + y * y + z * z))));
    }
};

void operator*(DetVector3, std::floating_point auto) = delete;
void operator*(std::floating_point auto, DetVector3) = delete;
void operator/(DetVector3, std::floating_point auto) = delete;

} // namespace Vesk
