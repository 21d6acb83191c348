#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

class Toggle;

/// Keeps at most one of its toggles on, and unless `allowSwitchOff` is set, exactly one once any has been on.
class SCRIPT_CLASS("Stage.UI") ToggleGroup final : public Component {
public:
    /// Whether a tap on the toggle that is on turns it off, leaving none on.
    bool allowSwitchOff = false;

    /// The enabled toggles that are on, in the order in which they joined.
    std::vector<Ref<Toggle>> ActiveToggles() const;
    bool AnyTogglesOn() const;

    /// Turns the others off, as the toggle has just been turned on.
    void NotifyToggleOn(const Ref<Toggle>& toggle);
    NO_SCRIPT void Join(const Ref<Toggle>& toggle);
    NO_SCRIPT void Leave(const Ref<Toggle>& toggle);
    /// Whether the toggle may go off: it may not when it is the group's last one on and `allowSwitchOff` is clear.
    NO_SCRIPT bool MaySwitchOff(const Toggle& toggle) const;

private:
    std::vector<Ref<Toggle>> _toggles;
};

} // namespace Vesk
