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
    return isVertical ? point.x == x : Rounded(Evaluate(point.x)) == Rounded(point.y);
}

} // namespace Vesk
