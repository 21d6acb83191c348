/*
 * Maps a screen point into a rectangle's own space by casting a ray at its plane, and tests
 * containment on the result.
 */
#include "platform/canvas/RectGeometry.h"

#include "platform/math/Geometry.h"

namespace Vesk {

bool RectGeometry::ScreenToLocal(const Ref<RectTransform>& rect, Vector2 screenPoint, const Ref<Camera>& camera,
                                 Vector2& localPoint) {
    localPoint = {};
    const Ray ray = camera ? camera->ScreenPointToRay(screenPoint.WithZ())
                           : Ray(screenPoint.WithZ(rect->position().z - 100), Vector3::forward());
    float distance = 0;
    const bool isAhead = Plane(rect->forward(), rect->position()).Raycast(ray, distance);
    // Through a camera the plane must lie ahead. Without one a hit behind the ray's start counts
    // too, since a tilted rectangle can reach nearer than the 100 units by which the ray starts
    // before its position; only a distance of zero fails.
    if (camera ? !isAhead : distance == 0)
        return false;
    localPoint = Vector2(rect->InverseTransformPoint(ray.GetPoint(distance)));
    return true;
}

bool RectGeometry::ContainsScreenPoint(const Ref<RectTransform>& rect, Vector2 screenPoint, const Ref<Camera>& camera) {
    // What is scaled to nothing maps every point onto its pivot.
    const Vector3 scale = rect->lossyScale();
    Vector2 local;
    return scale.x != 0 && scale.y != 0 && ScreenToLocal(rect, screenPoint, camera, local) &&
           rect->rect().Contains(local);
}

Vector2 RectGeometry::WorldToScreen(const Ref<Camera>& camera, Vector3 worldPoint) {
    return Vector2(camera ? camera->WorldToScreenPoint(worldPoint) : worldPoint);
}

} // namespace Vesk
