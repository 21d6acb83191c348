#pragma once

#include "platform/canvas/EventTrigger.h"

#include <vector>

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

    NO_SCRIPT void OnPointerClick(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerDown(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerUp(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerEnter(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerExit(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnEndDrag(const Ref<PointerEvent>& event) override;
    /// Hidden, the object hears no more of its fingers: each press that it holds is lifted, each drag ended and each
    /// hovering finger let out here, as no tap, and what the event system later sends of those fingers is not passed
    /// on.
    NO_SCRIPT void OnDisable() override;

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

    /// The fingers held down on the object, and those whose lift hiding it gave, until they come down again.
    std::vector<int> _held, _liftedByHiding;
    /// The drags in progress, and the fingers whose drag hiding the object ended, until they come down again.
    std::vector<Ref<PointerEvent>> _dragged;
    std::vector<int> _dragEndedByHiding;
    /// The fingers whose entry was reported and whose exit was not yet.
    std::vector<int> _hovering;
};

} // namespace Vesk
