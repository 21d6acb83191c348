#pragma once

#include "platform/canvas/PointerEvent.h"
#include "platform/device/Input.h"

namespace Vesk {

/// Turns fingers into events for the graphics under them. A scene without one takes no pointer input.
class SCRIPT_CLASS("Stage.UI") EventSystem final : public Component {
public:
    /// The first that was enabled, which alone sends events; or none.
    PROPERTY static Ref<EventSystem> current();

    /// How many pixels a finger moves before it drags.
    float dragThreshold = 10;

    PROPERTY Ref<SceneObject> selected() const { return _selected ? _selected : nullptr; }
    PROPERTY void setSelected(const Ref<SceneObject>& object);

    /// Every graphic under the point, on any layer, front-most first.
    NO_SCRIPT void RaycastAll(Vector2 screenPoint, std::vector<PointerHit>& hits) const;
    std::vector<PointerHit> RaycastAll(Vector2 screenPoint) const;

private:
    struct Finger {
        Ref<PointerEvent> event;
        /// The object under it and that one's ancestors.
        std::vector<Ref<SceneObject>> hovered;
    };

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Follow(const Touch& touch);
    void Press(const Ref<PointerEvent>& event);
    void Drag(const Ref<PointerEvent>& event) const;
    static void Release(Finger finger);
    static void Hover(Finger& finger, const Ref<SceneObject>& object);

    std::vector<Finger> _fingers;
    std::vector<PointerHit> _hits;
    Ref<SceneObject> _selected;
};

} // namespace Vesk
