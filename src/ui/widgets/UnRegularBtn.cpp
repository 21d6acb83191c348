/*
 * Limits an image's pointer hits to a polygon. A raycast turns the screen point into the
 * rectangle's space, takes the outline from the collider if none is set yet, and counts the edges
 * crossed to the right of the point.
 */
#include "ui/widgets/UnRegularBtn.h"

#include "platform/canvas/RectGeometry.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

bool IsInPolygon(Vector2 point, std::span<const Vector2> polygon, bool log) {
    if (log)
        Console::LogError(Format("{0}, {1}", point.x, point.y));
    int crossings = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 from = polygon[i], to = polygon[(i + 1) % n];
        // A level edge is never crossed, and skipping it avoids a division by zero below.
        if (from.y == to.y)
            continue;
        // The upper end is excluded, so a corner where two rising edges meet counts once. In a
        // square from 0 to 4, the point (1, 1) crosses only the edge at x = 4: one crossing,
        // inside.
        if (point.y >= std::min(from.y, to.y) && point.y < std::max(from.y, to.y) &&
            point.x < from.x + (point.y - from.y) * (to.x - from.x) / (to.y - from.y)) {
            ++crossings;
            if (log)
                Console::LogError(Format("index is {0}, i pos is {1}, next pos is {2}", i, from, to));
        }
    }
    if (log)
        Console::LogError(std::to_string(crossings));
    return crossings % 2 == 1;
}

bool UnRegularBtn::IsInRange(Vector2 screenPoint, const Ref<Camera>& camera, bool log) {
    Vector2 local;
    if (!RectGeometry::ScreenToLocal(rectTransform(), screenPoint, camera, local))
        return false;
    // The collider is looked for once at most, and not at all while points are set.
    if (!_points && !std::exchange(_isLookedUp, true)) {
        _polygon = owner().GetComponent<PolygonCollider2D>();
        if (_polygon) {
            _points = _polygon->points();
            _polygon->setEnabled(false);
        }
    }
    return _points && IsInPolygon(local, *_points, log);
}

// An inactive or disabled button filters nothing out.
bool UnRegularBtn::IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) {
    return !isActiveAndEnabled() || IsInRange(screenPoint, camera, false);
}

} // namespace Vesk
