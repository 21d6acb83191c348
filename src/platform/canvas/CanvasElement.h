#pragma once

#include "platform/canvas/RectTransform.h"
#include "platform/graphics/Camera.h"

namespace Vesk {

class Canvas;

/// A component that lives on a rectangle, which it gives its object when that has none.
class SCRIPT_CLASS("Stage.UI") CanvasElement : public Component {
public:
    PROPERTY Ref<RectTransform> rectTransform() const { return &RectTransform::Ensure(owner()); }

    /// The nearest enabled canvas on this object or above it.
    PROPERTY Ref<Canvas> canvas() const;

protected:
    CanvasElement() = default;

    void Awake() override { RectTransform::Ensure(owner()); }
};

/// A component that can turn away ray casts at the graphics on its object and below it.
class SCRIPT_INTERFACE("Stage.UI") RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) = 0;
};

} // namespace Vesk
