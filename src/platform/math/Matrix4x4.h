#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector4.h"

#include <array>

namespace Vesk {

/// Acts on column vectors, and is stored column by column as shaders take it. All zeros by default.
struct SCRIPT_CLASS("Stage") Matrix4x4 {
    std::array<Vector4, 4> columns;

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) : columns{c0, c1, c2, c3} {}

    PROPERTY static constexpr Matrix4x4 identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }

    /// Scales, then turns, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Projections look along -Z and give depths of -1 to 1. `fieldOfView` is vertical, in degrees.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float near, float far);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float near, float far);

    /// Rows and columns count from 0 to 3; anything else throws.
    float Get(int row, int column) const;
    void Set(int row, int column, float value);
    Vector4 GetRow(int row) const;
    void SetRow(int row, Vector4 value);

    /// All zeros when there is no inverse.
    PROPERTY Matrix4x4 inverse() const;
    PROPERTY Matrix4x4 transpose() const;

    /// With the division by w that a projection needs.
    Vector3 MultiplyPoint(Vector3 point) const;
    constexpr Vector3 MultiplyPoint3x4(Vector3 point) const { return (*this * Vector4(point, 1)).xyz(); }
    constexpr Vector3 MultiplyVector(Vector3 direction) const { return (*this * Vector4(direction, 0)).xyz(); }

    friend constexpr Vector4 operator*(const Matrix4x4& m, Vector4 v) {
        return m.columns[0] * v.x + m.columns[1] * v.y + m.columns[2] * v.z + m.columns[3] * v.w;
    }
    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        return {a * b.columns[0], a * b.columns[1], a * b.columns[2], a * b.columns[3]};
    }
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) = default;
};

} // namespace Vesk
