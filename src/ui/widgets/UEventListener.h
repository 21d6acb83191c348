#pragma once

#include "platform/canvas/EventTrigger.h"

namespace Vesk {

/// Hands a UI object's pointer and drag events to script functions: each of these eight calls its delegate when one is
/// set, and nothing else. The selection events still reach the trigger's own entries.
class SCRIPT_CLASS("Brenn.Plugins.UI") UEventListener final : public EventTrigger {
public:
    using VoidDelegate = Delegate<void(Ref<SceneObject>)>;
    using PointerEventDelegate = Delegate<void(Ref<SceneObject>, Ref<PointerEvent>)>;

    /// The listener on the object, added when it has none.
    static Ref<UEventListener> Get(const Ref<SceneObject>& object);

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    PointerEventDelegate onBeginDrag;
    PointerEventDelegate onDrag;
    PointerEventDelegate onEndDrag;

    NO_SCRIPT void OnPointerClick(const Ref<PointerEvent>& event) override { Call(onClick); }
    NO_SCRIPT void OnPointerDown(const Ref<PointerEvent>& event) override { Call(onDown); }
    NO_SCRIPT void OnPointerUp(const Ref<PointerEvent>& event) override { Call(onUp); }
    NO_SCRIPT void OnPointerEnter(const Ref<PointerEvent>& event) override { Call(onEnter); }
    NO_SCRIPT void OnPointerExit(const Ref<PointerEvent>& event) override { Call(onExit); }
    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override { Call(onBeginDrag, event); }
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override { Call(onDrag, event); }
    NO_SCRIPT void OnEndDrag(const Ref<PointerEvent>& event) override { Call(onEndDrag, event); }

private:
    // A handler may replace itself or destroy this object, so it runs from a copy.
    void Call(const VoidDelegate& handler) {
        if (const VoidDelegate running = handler)
            running(&owner());
    }
    void Call(const PointerEventDelegate& handler, const Ref<PointerEvent>& event) {
        if (const PointerEventDelegate running = handler)
            running(&owner(), event);
    }
};

} // namespace Vesk
