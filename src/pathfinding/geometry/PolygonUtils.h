#pragma once

#include "pathfinding/geometry/LineConfig.h"

#include <vector>

namespace Vesk {

/// Convex polygons in the plane, in single precision and with a tolerance of one decimal.
class SCRIPT_CLASS("") PolygonUtils {
public:
    /// Clockwise with y up, from the leftmost corner.
    static void SortClockWise(std::vector<Vector2>& points);
    /// Whether two polygons overlap, and do not merely touch. It sorts both.
    static bool IsOverlerp(std::vector<Vector2>& points1, std::vector<Vector2>& points2);
    /// The same for the spans p1 to p2 and p3 to p4 of one line.
    static bool IsPointsOverlerp(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4);
    /// Whether all lie on the line through the first two.
    static bool IsInLine(const std::vector<Vector2>& points);

    /// The perpendicular bisector.
    static Ref<LineConfig> GetMiddleVerticalLine(Vector2 p1, Vector2 p2);
    static Vector2 GetProjection(const Ref<LineConfig>& line, Vector2 point);
    /// Not finite for parallel lines.
    static Vector2 GetIntersection(const Ref<LineConfig>& line1, const Ref<LineConfig>& line2);
};

} // namespace Vesk
