#include "platform/canvas/ToggleGroup.h"

#include "platform/canvas/Toggle.h"
#include "platform/object/Console.h"

namespace Vesk {

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
    std::vector<Ref<Toggle>> on;
    for (const Ref<Toggle>& toggle : _toggles)
        if (toggle && toggle->isOn())
            on.push_back(toggle);
    return on;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::ranges::any_of(_toggles, [](const Ref<Toggle>& toggle) { return toggle && toggle->isOn(); });
}

void ToggleGroup::NotifyToggleOn(const Ref<Toggle>& toggle) {
    const Ref<Toggle> kept = toggle;
    // The listeners are the scripts'. One that raises as its toggle goes off is logged, and the toggle that came on
    // still tells its own: else it would stay on with nothing shown for it, and a tap on it would do nothing.
    for (const Ref<Toggle>& other : std::vector(_toggles))
        if (other && other != kept)
            Guarded([&] { other->setIsOn(false); });
}

void ToggleGroup::Join(const Ref<Toggle>& toggle) {
    if (!toggle || Contains(_toggles, toggle))
        return;
    _toggles.push_back(toggle);
    // A toggle that joins while on takes over from the one that was on.
    if (toggle->isOn())
        NotifyToggleOn(toggle);
}

void ToggleGroup::Leave(const Ref<Toggle>& toggle) {
    std::erase(_toggles, toggle);
}

bool ToggleGroup::MaySwitchOff(const Toggle& toggle) const {
    if (allowSwitchOff)
        return true;
    return std::ranges::any_of(
        _toggles, [&](const Ref<Toggle>& other) { return other && other.get() != &toggle && other->isOn(); });
}

} // namespace Vesk
