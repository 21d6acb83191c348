#pragma once

#include "platform/math/Vector2.h"

namespace Vesk {

/// Points and segments, in single precision.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") RVOMath {
public:
    static constexpr float Sqr(float num) { return num * num; }
    static constexpr float CrossProduct(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
    /// Positive when `c` lies left of the line from `a` to `b`, and 0 on it.
    static constexpr float LeftOf(Vector2 a, Vector2 b, Vector2 c) { return CrossProduct(a - c, b - a); }

    static constexpr Vector3 ClosestPointOnSegment(Vector3 lineStart, Vector3 lineEnd, Vector3 point) {
        const Vector3 segment = lineEnd - lineStart;
        if (segment.sqrMagnitude() <= 0.000001f)
            return lineStart;
        return Vector3::Lerp(lineStart, lineEnd, Vector3::Dot(point - lineStart, segment) / segment.sqrMagnitude());
    }
    static constexpr float SqrDistancePointSegment(Vector3 a, Vector3 b, Vector3 p) {
        return (ClosestPointOnSegment(a, b, p) - p).sqrMagnitude();
    }
};

} // namespace Vesk
