/*
 * Sets the target graphic's tint anew each frame from the lock and press state, so a tint set
 * elsewhere does not last. The locked color wins over the pressed one.
 */
#include "platform/canvas/Control.h"

#include "platform/canvas/CanvasGroup.h"

namespace Vesk {

bool Control::IsInteractable() const {
    return interactable && CanvasGroup::EffectOn(owner()).interactable;
}

void Control::LateUpdate() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
    if (targetGraphic)
        targetGraphic->tint = !IsInteractable() ? disabledColor : isPressed() ? pressedColor : Color::white();
}

void Control::OnDisable() {
    // A disabled control is sent no lift, so fingers still down would otherwise count as held
    // forever.
    _fingerCount = 0;
    if (targetGraphic)
        targetGraphic->tint = Color::white();
}

} // namespace Vesk
