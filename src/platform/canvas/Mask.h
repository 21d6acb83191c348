#pragma once

#include "platform/canvas/CanvasElement.h"

namespace Vesk {

/// Shows the graphics below its object only where the graphic on its object is not transparent. Masks nest
/// eight deep.
class SCRIPT_CLASS("Stage.UI") Mask : public CanvasElement, public RaycastFilter {
public:
    Mask() { SkipFrameCalls(); }

    bool showMaskGraphic = true;

    /// Only within the mask's rectangle.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) override;
};

} // namespace Vesk
