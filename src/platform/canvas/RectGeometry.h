#pragma once

#include "platform/canvas/CanvasElement.h"

namespace Vesk {

/// Between screen pixels and rectangles. No camera means an overlay, whose world units are pixels.
class SCRIPT_CLASS("Stage") RectGeometry {
public:
    /// Where the point meets the rectangle's plane, inside it or not. False when it never does.
    static bool ScreenToLocal(const Ref<RectTransform>& rect, Vector2 screenPoint, const Ref<Camera>& camera,
                              OUT Vector2& localPoint);
    static bool ContainsScreenPoint(const Ref<RectTransform>& rect, Vector2 screenPoint, const Ref<Camera>& camera);
    static Vector2 WorldToScreen(const Ref<Camera>& camera, Vector3 worldPoint);
};

} // namespace Vesk
