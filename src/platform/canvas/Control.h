#pragma once

#include "platform/canvas/Graphic.h"
#include "platform/canvas/PointerEvent.h"

namespace Vesk {

/// Something that the player presses. It tints a graphic while it is held or locked.
class SCRIPT_CLASS("Stage.UI") Control : public CanvasElement, public PressHandler, public SelectHandler {
public:
    bool interactable = true;
    /// The graphic on its own object, unless content names one.
    Ref<Graphic> targetGraphic;
    Color pressedColor{0.78f, 0.78f, 0.78f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Also false while a group above it is locked.
    virtual bool IsInteractable() const;
    PROPERTY bool isPressed() const { return _fingerCount > 0; }

    void OnPointerDown(const Ref<PointerEvent>& event) override { ++_fingerCount; }
    void OnPointerUp(const Ref<PointerEvent>& event) override { _fingerCount = std::max(0, _fingerCount - 1); }

protected:
    Control() = default;

    void LateUpdate() override;
    void OnDisable() override;

private:
    int _fingerCount = 0;
};

} // namespace Vesk
