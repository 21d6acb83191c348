/*
 * Keeps a toggle's value, its graphic and its group in step: taps and both setters of the value
 * meet in Set, which stores the value, shows it, has the group turn the others off, then tells the
 * listeners.
 */
#include "platform/canvas/Toggle.h"

#include "platform/canvas/ToggleGroup.h"

namespace Vesk {

void Toggle::setGroup(const Ref<ToggleGroup>& group) {
    // The copy stays valid when the argument refers to `_group` itself, which is overwritten
    // below.
    const Ref<ToggleGroup> next = group;
    if (const Ref<ToggleGroup> previous = this->group(); previous && previous != next)
        previous->Leave(this);
    _group = next;
    if (next && isActiveAndEnabled())
        next->Join(this);
}

void Toggle::OnPointerClick(const Ref<PointerEvent>& event) {
    if (!isActiveAndEnabled() || !IsInteractable())
        return;
    const Ref<ToggleGroup> inGroup = group();
    if (_isOn && inGroup && !inGroup->MaySwitchOff(*this))
        return;
    setIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Control::OnEnable();
    if (const Ref<ToggleGroup> inGroup = group())
        inGroup->Join(this);
    ShowValue();
}

void Toggle::OnDisable() {
    if (const Ref<ToggleGroup> inGroup = group())
        inGroup->Leave(this);
    Control::OnDisable();
}

void Toggle::LateUpdate() {
    Control::LateUpdate();
    ShowValue();
}

void Toggle::Set(bool isOn, bool notify) {
    if (_isOn == isOn)
        return;
    _isOn = isOn;
    ShowValue();
    // Listeners of the other toggles or of this one may drop the last reference to it, so it holds
    // itself until the end.
    const Ref self(this);
    if (const Ref<ToggleGroup> inGroup = group(); isOn && inGroup && isActiveAndEnabled())
        inGroup->NotifyToggleOn(this);
    if (notify)
        onValueChanged(isOn);
}

void Toggle::ShowValue() const {
    if (graphic && graphic->enabled() != _isOn)
        graphic->setEnabled(_isOn);
}

} // namespace Vesk
