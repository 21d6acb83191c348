#pragma once

#include "platform/canvas/Control.h"

namespace Vesk {

class ToggleGroup;

/// A switch that a tap turns on or off. Its graphic shows while it is on; in a group, turning one on turns the others
/// off.
class SCRIPT_CLASS("Stage.UI") Toggle : public Control, public ClickHandler {
public:
    /// Shown while it is on, hidden while it is off.
    Ref<Graphic> graphic;
    /// Told of every change, with the new value.
    Multicast<void(bool)> onValueChanged;

    PROPERTY bool isOn() const { return _isOn; }
    PROPERTY void setIsOn(bool isOn) { Set(isOn, true); }
    /// Changes the value and the graphic, and tells nobody.
    void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

    PROPERTY Ref<ToggleGroup> group() const { return _group ? _group : nullptr; }
    /// Joins the group, or with none leaves the one that it is in.
    PROPERTY void setGroup(const Ref<ToggleGroup>& group);

    void OnPointerClick(const Ref<PointerEvent>& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Set(bool isOn, bool notify);
    void ShowValue() const;

    STORED bool _isOn = true;
    STORED Ref<ToggleGroup> _group;
};

} // namespace Vesk
