/*
 * Decides whether a screen point lies in the mask's hole and turns that answer round for ray
 * casts. The collider and the image are found through `LookUp`, and both pointer overloads end in
 * `IsInRange`.
 */
#include "ui/widgets/HoleMask.h"

#include "platform/canvas/RectGeometry.h"
#include "platform/device/Input.h"
#include "ui/widgets/UnRegularBtn.h"

namespace Vesk {

void HoleMask::LookUp() {
    // The search runs once, even when it finds nothing. That is why `SetPolygonPoints` keeps the
    // collider it adds in `_polygon` itself.
    if (std::exchange(_isLookedUp, true))
        return;
    _polygon = owner().GetComponent<PolygonCollider2D>();
    _image = owner().GetComponent<HoleImage>();
}

void HoleMask::SetPolygonPoints(std::vector<Vector2> points) {
    LookUp();
    if (!_polygon)
        _polygon = owner().AddComponent<PolygonCollider2D>();
    _polygon->setPoints(std::move(points));
}

std::vector<Vector2> HoleMask::points() {
    LookUp();
    return _polygon ? _polygon->points() : std::vector<Vector2>();
}

bool HoleMask::IsInRange(Vector2 screenPoint, const Ref<Camera>& camera, bool log) {
    LookUp();
    if (_image && _image->raycastTarget)
        return RectGeometry::ContainsScreenPoint(rectTransform(), screenPoint, camera);
    Vector2 local;
    // Without a polygon there is no hole, so the object takes pointers everywhere.
    if (!_polygon || !RectGeometry::ScreenToLocal(rectTransform(), screenPoint, camera, local))
        return false;
    return IsInPolygon(local, _polygon->points(), log);
}

bool HoleMask::MouseRangeInRange(const Ref<Camera>& camera, bool log) {
    return MouseRangeInRange(Input::pointerPosition(), camera, log);
}

bool HoleMask::MouseRangeInRange(Vector3 pointer, const Ref<Camera>& camera, bool log) {
    return IsInRange(Vector2(pointer), camera, log);
}

bool HoleMask::IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) {
    // False inside the hole lets the pointer through to what lies behind; a disabled mask refuses
    // nothing.
    return !isActiveAndEnabled() || !IsInRange(screenPoint, camera, false);
}

} // namespace Vesk
