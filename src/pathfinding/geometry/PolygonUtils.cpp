#include "pathfinding/geometry/PolygonUtils.h"

namespace Vesk {
namespace {

/// The two ends of a polygon's shadow on an axis.
std::pair<Vector2, Vector2> SpanOn(const Ref<LineConfig>& axis, const std::vector<Vector2>& polygon) {
    const float Vector2::*along = axis->isVertical ? &Vector2::y : &Vector2::x;
    Vector2 low = PolygonUtils::GetProjection(axis, polygon[0]), high = low;
    for (const Vector2 corner : polygon) {
        const Vector2 point = PolygonUtils::GetProjection(axis, corner);
        low = point.*along < low.*along ? point : low;
        high = point.*along >= high.*along ? point : high;
    }
    return {low, high};
}

bool AnEdgeSeparates(const std::vector<Vector2>& edges, const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    for (size_t i = 0; i < edges.size(); ++i) {
        const Ref<LineConfig> axis = PolygonUtils::GetMiddleVerticalLine(edges[i], edges[(i + 1) % edges.size()]);
        const auto [p1, p2] = SpanOn(axis, a);
        const auto [p3, p4] = SpanOn(axis, b);
        if (!PolygonUtils::IsPointsOverlerp(p1, p2, p3, p4))
            return true;
    }
    return false;
}

/// The order around a corner is not a consistent one, since a repeated corner has a slope of NaN. Unlike the standard
/// sorts, this one is defined for any comparison.
template <class Less>
void InsertionSort(std::vector<Vector2>& points, size_t first, Less isBefore) {
    for (size_t i = first + 1; i < points.size(); ++i)
        for (size_t j = i; j > first && isBefore(points[j], points[j - 1]); --j)
            std::swap(points[j], points[j - 1]);
}

} // namespace

void PolygonUtils::SortClockWise(std::vector<Vector2>& points) {
    InsertionSort(points, 0, [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    const Vector2 origin = At(points, 0);
    InsertionSort(points, 1, [&](Vector2 a, Vector2 b) {
        a -= origin;
        b -= origin;
        return a.x != b.x ? a.y / a.x > b.y / b.x : a.y > b.y;
    });
}

bool PolygonUtils::IsOverlerp(std::vector<Vector2>& points1, std::vector<Vector2>& points2) {
    SortClockWise(points1);
    SortClockWise(points2);
    return !AnEdgeSeparates(points1, points1, points2) && !AnEdgeSeparates(points2, points1, points2);
}

bool PolygonUtils::IsPointsOverlerp(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
    // A single point, or a polygon seen edge-on, casts a shadow of one point, through which no line is drawn: the line
    // then comes from the other shadow. Taken from the point, the line was a vertical one, off which the other shadow
    // lay, and such a polygon overlapped nothing while everything overlapped it.
    const bool isFirstAPoint = p1 == p2 && p3 != p4;
    const Vector2 from = isFirstAPoint ? p3 : p1, to = isFirstAPoint ? p4 : p2;
    // Along a steep line x hardly changes: a span of a whole unit on a line a degree off the vertical is 0.02 wide in
    // x, and rounded to a decimal it has no width at all, nor a slope that a float keeps. Such a line is read with x
    // and y swapped, where it is a shallow one; the upright line was the last that did, and stays as it was read.
    const bool isSteep = std::abs(to.y - from.y) > std::abs(to.x - from.x);
    const auto turned = [&](Vector2 point) { return isSteep ? Vector2(point.y, point.x) : point; };
    const auto along = [&](Vector2 point) { return LineConfig::Rounded(turned(point).x); };
    const bool isOneLine = isFirstAPoint ? IsInLine({turned(p3), turned(p4), turned(p1)})
                                         : IsInLine({turned(p1), turned(p2), turned(p3), turned(p4)});
    // Ends that only touch may come out a float's error apart across a half, and round a tenth apart: they touch.
    const auto gap = [&](Vector2 a, Vector2 b) {
        return LineConfig::IsWithinError(turned(a).x, turned(b).x) ? 0 : along(a) - along(b);
    };
    return isOneLine && gap(p3, p2) * gap(p4, p1) < 0;
}

bool PolygonUtils::IsInLine(const std::vector<Vector2>& points) {
    if (points.size() <= 2)
        return true;
    const LineConfig line(points[0], points[1]);
    return std::all_of(points.begin() + 2, points.end(), [&](Vector2 point) { return line.IsInLine(point); });
}

Ref<LineConfig> PolygonUtils::GetMiddleVerticalLine(Vector2 p1, Vector2 p2) {
    const LineConfig line(p1, p2);
    const Vector2 middle = (p1 + p2) / 2;
    if (line.isVertical)
        return New<LineConfig>(0.0f, middle.y);
    if (line.k == 0)
        return New<LineConfig>(middle.x);
    const float slope = -1 / line.k;
    return New<LineConfig>(slope, middle.y - slope * middle.x);
}

Vector2 PolygonUtils::GetProjection(const Ref<LineConfig>& line, Vector2 point) {
    if (line->isVertical)
        return {line->x, point.y};
    if (line->k == 0)
        return {point.x, line->b};
    const float slope = -1 / line->k;
    LineConfig perpendicular(slope, point.y - slope * point.x);
    return GetIntersection(line, &perpendicular);
}

Vector2 PolygonUtils::GetIntersection(const Ref<LineConfig>& line1, const Ref<LineConfig>& line2) {
    if (line1->isVertical && line2->isVertical)
        return {-Mathf::Infinity, -Mathf::Infinity};
    if (line1->isVertical)
        return {line1->x, line2->Evaluate(line1->x)};
    const float x = line2->isVertical ? line2->x : (line2->b - line1->b) / (line1->k - line2->k);
    return {x, line1->Evaluate(x)};
}

} // namespace Vesk
