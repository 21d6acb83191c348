/*
 * Accepts a screen point when it lies in the mask's rectangle, whatever the graphic shows there.
 */
#include "platform/canvas/Mask.h"

#include "platform/canvas/RectGeometry.h"

namespace Vesk {

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) {
    return RectGeometry::ContainsScreenPoint(rectTransform(), screenPoint, camera);
}

} // namespace Vesk
