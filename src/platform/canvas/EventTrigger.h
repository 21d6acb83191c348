#pragma once

#include "platform/canvas/PointerEvent.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// The events that an event trigger can pass on.
enum class SCRIPT_CLASS("Stage.UI") EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
    Select,
    Deselect,
};

/// Hands any of its object's events to the callbacks listed for that kind. It takes every kind of event, so none
/// rises past its object; the selection events carry no pointer event.
class SCRIPT_CLASS("Stage.UI") EventTrigger : public Component,
                                              public PressHandler,
                                              public ClickHandler,
                                              public HoverHandler,
                                              public DragHandler,
                                              public SelectHandler {
public:
    /// What one kind of event calls.
    class SCRIPT_CLASS() Entry final : public Record {
    public:
        EventTriggerType eventID = EventTriggerType::PointerClick;
        Multicast<void(Ref<PointerEvent>)> callback;
    };

    /// In order; several entries may name one kind, and each is called.
    std::vector<Ref<Entry>> triggers;

    NO_SCRIPT void OnPointerEnter(const Ref<PointerEvent>& event) override {
        Run(EventTriggerType::PointerEnter, event);
    }
    NO_SCRIPT void OnPointerExit(const Ref<PointerEvent>& event) override { Run(EventTriggerType::PointerExit, event); }
    NO_SCRIPT void OnPointerDown(const Ref<PointerEvent>& event) override { Run(EventTriggerType::PointerDown, event); }
    NO_SCRIPT void OnPointerUp(const Ref<PointerEvent>& event) override { Run(EventTriggerType::PointerUp, event); }
    NO_SCRIPT void OnPointerClick(const Ref<PointerEvent>& event) override {
        Run(EventTriggerType::PointerClick, event);
    }
    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override { Run(EventTriggerType::BeginDrag, event); }
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override { Run(EventTriggerType::Drag, event); }
    NO_SCRIPT void OnEndDrag(const Ref<PointerEvent>& event) override { Run(EventTriggerType::EndDrag, event); }
    NO_SCRIPT void OnSelect() override { Run(EventTriggerType::Select, nullptr); }
    NO_SCRIPT void OnDeselect() override { Run(EventTriggerType::Deselect, nullptr); }

protected:
    /// Calls the entries of that kind, as they stand when the event arrives.
    void Run(EventTriggerType kind, const Ref<PointerEvent>& event);
};

} // namespace Vesk
