#pragma once

#include "platform/canvas/Control.h"

namespace Vesk {

/// A value between two limits, shown from left to right and set by a finger.
class SCRIPT_CLASS("Stage.UI") Slider : public Control, public DragHandler {
public:
    /// Stretches over that share of its parent; a filled image on it is filled that far instead.
    Ref<RectTransform> fillRect;
    /// Sits at that share of its parent.
    Ref<RectTransform> handleRect;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Multicast<void(float)> onValueChanged;

    /// Kept within the limits.
    PROPERTY float value() const { return _value; }
    PROPERTY void setValue(float value);
    PROPERTY float normalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, _value); }

    void OnPointerDown(const Ref<PointerEvent>& event) override;
    void OnDrag(const Ref<PointerEvent>& event) override;

protected:
    void LateUpdate() override;

private:
    void ShowValue() const;

    STORED float _value = 0;
};

} // namespace Vesk
