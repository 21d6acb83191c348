#pragma once

#include "platform/graphics/Camera.h"

namespace Vesk {

/// A camera's conversions with points in screen pixels, for cameras that draw at another size than the screen's.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") CameraExtensions {
public:
    PROPERTY static float ScreenWidth();
    PROPERTY static float ScreenHeight();

    static Vector3 UltraScreenToCameraScreenPoint(const Ref<Camera>& camera, Vector3 point);
    static Vector3 UltraCameraScreenToScreenPoint(const Ref<Camera>& camera, Vector3 point);
    static Vector3 UltraViewportToScreenPoint(const Ref<Camera>& camera, Vector3 point);
    static Vector3 UltraWorldToScreenPoint(const Ref<Camera>& camera, Vector3 point);
    static Vector3 UltraScreenToWorldPoint(const Ref<Camera>& camera, Vector3 point);
    static Vector3 UltraScreenToViewportPoint(const Ref<Camera>& camera, Vector3 point);
    static Ray UltraScreenPointToRay(const Ref<Camera>& camera, Vector3 point);
};

} // namespace Vesk
