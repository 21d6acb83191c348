#include "pathfinding/geometry/LineConfig.h"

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
    // Rounding alone split a point on the line at y 1.25, read at 1.2500001, from it, and the shadows of two
    // overlapping polygons then lay on no common line.
    const float y = Evaluate(point.x);
    return Rounded(y) == Rounded(point.y) || IsWithinError(y, point.y);
}

} // namespace Vesk
