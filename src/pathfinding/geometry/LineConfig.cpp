#include "pathfinding/geometry/LineConfig.h"

#include <algorithm>

namespace Vesk {

LineConfig::LineConfig(Vector2 p1, Vector2 p2) : isVertical(p1.x == p2.x) {
    if (isVertical) {
        x = p1.x;
        return;
    }
    k = (p1.y - p2.y) / (p1.x - p2.x);
    b = p1.y - p1.x * k;
}

bool LineConfig::IsInLine(Vector2 point) const {
    if (isVertical)
        return point.x == x;
    // Rounding alone splits two values a float's error apart when they sit on either side of a half: a point on the
    // line at y 1.25 was read at 1.2500001 and rounded up, and the shadows of two overlapping polygons then lay on
    // no common line. Such values are one.
    const float y = Evaluate(point.x);
    const float noise = 1e-5f * std::max({1.0f, std::abs(y), std::abs(point.y)});
    return Rounded(y) == Rounded(point.y) || std::abs(y - point.y) <= noise;
}

} // namespace Vesk
