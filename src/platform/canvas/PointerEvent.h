#pragma once

#include "platform/graphics/Camera.h"
#include "platform/math/Vector2.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

/// A graphic under a screen point, and the camera that it is seen through.
struct SCRIPT_CLASS("Stage.UI") PointerHit {
    Ref<SceneObject> sceneObject;
    Ref<Camera> camera;
};

/// One finger, from its press to its release. Positions are screen pixels.
class SCRIPT_CLASS("Stage.UI") PointerEvent final : public Object {
public:
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    /// Since the last frame.
    Vector2 delta;
    bool dragging = false;
    /// Cleared by a drag that another object takes, and by a handler that wants no click to follow.
    bool eligibleForClick = true;

    /// What is in front under the finger, and what was when it came down.
    PointerHit currentHit;
    PointerHit pressHit;
    /// The objects that took the press, and that will take the click and the drag.
    Ref<SceneObject> pressed;
    Ref<SceneObject> clicked;
    Ref<SceneObject> dragged;
};

// A component takes events by deriving from these. All but the hover events rise from the graphic that was hit to the
// first object with such a component, and reach each one on it.

class PressHandler {
public:
    virtual ~PressHandler() = default;
    virtual void OnPointerDown(const Ref<PointerEvent>& event) {}
    /// Wherever the finger lifts.
    virtual void OnPointerUp(const Ref<PointerEvent>& event) {}
};

class ClickHandler {
public:
    virtual ~ClickHandler() = default;
    virtual void OnPointerClick(const Ref<PointerEvent>& event) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const Ref<PointerEvent>& event) {}
    virtual void OnDrag(const Ref<PointerEvent>& event) = 0;
    virtual void OnEndDrag(const Ref<PointerEvent>& event) {}
};

/// Told when a finger comes over, or leaves, its object or anything below it.
class HoverHandler {
public:
    virtual ~HoverHandler() = default;
    virtual void OnPointerEnter(const Ref<PointerEvent>& event) {}
    virtual void OnPointerExit(const Ref<PointerEvent>& event) {}
};

/// Makes its object the selected one when it is pressed.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

} // namespace Vesk
