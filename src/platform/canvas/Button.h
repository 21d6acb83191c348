#pragma once

#include "platform/canvas/Control.h"

namespace Vesk {

/// Reports a finger that comes down on it and lifts on it.
class SCRIPT_CLASS("Stage.UI") Button : public Control, public ClickHandler {
public:
    Multicast<void()> onClick;

    void OnPointerClick(const Ref<PointerEvent>& event) override {
        if (IsInteractable())
            onClick();
    }
};

} // namespace Vesk
