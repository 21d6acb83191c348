#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

namespace Vesk {

struct SCRIPT_CLASS("Stage") Ray {
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    /// Normalises the direction.
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction(direction.normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// The points p with Dot(normal, p) + distance = 0.
struct SCRIPT_CLASS("Stage") Plane {
    Vector3 normal;
    float distance = 0;

    constexpr Plane() = default;
    Plane(Vector3 normal, float distance) : normal(normal.normalized()), distance(distance) {}
    Plane(Vector3 normal, Vector3 point) : Plane(normal, -Vector3::Dot(normal.normalized(), point)) {}

    /// Positive on the side that the normal points to.
    constexpr float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }

    /// Whether the ray meets the plane ahead of its origin. `enter` is negative behind it, and 0 when parallel.
    bool Raycast(Ray ray, OUT float& enter) const {
        const float approach = Vector3::Dot(ray.direction, normal);
        enter = approach == 0 ? 0 : -GetDistanceToPoint(ray.origin) / approach;
        return enter > 0;
    }
};

/// A box along the axes. Its faces belong to it.
struct SCRIPT_CLASS("Stage") Bounds {
    Vector3 center;
    /// Half the size.
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center, Vector3 size) : center(center), extents(size * 0.5f) {}
    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }

    PROPERTY constexpr Vector3 min() const { return center - extents; }
    PROPERTY constexpr Vector3 max() const { return center + extents; }
    PROPERTY constexpr Vector3 size() const { return extents * 2.0f; }

    constexpr void Encapsulate(Vector3 point) {
        *this = FromMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    constexpr Vector3 ClosestPoint(Vector3 point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }
    constexpr bool Contains(Vector3 point) const { return IsBelow(min(), point) && IsBelow(point, max()); }
    constexpr bool Intersects(Bounds other) const { return IsBelow(min(), other.max()) && IsBelow(other.min(), max()); }

    /// The box along the axes around this one, once the matrix has moved, turned and scaled it.
    constexpr Bounds Transformed(const Matrix4x4& matrix) const {
        const auto reach = [&](int axis, float extent) {
            const Vector3 edge = matrix.columns[axis].xyz() * extent;
            return Vector3::Max(edge, -edge);
        };
        const Vector3 reaches = reach(0, extents.x) + reach(1, extents.y) + reach(2, extents.z);
        return {matrix.MultiplyPoint3x4(center), reaches * 2.0f};
    }

private:
    static constexpr bool IsBelow(Vector3 a, Vector3 b) { return a.x <= b.x && a.y <= b.y && a.z <= b.z; }
};

} // namespace Vesk
