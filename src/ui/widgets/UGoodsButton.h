#pragma once

#include "platform/canvas/PointerEvent.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Routine.h"

#include <optional>

namespace Vesk {

/// An item slot that tells one click from several within 0.2 s, and reports drags with the pointer's screen position.
class SCRIPT_CLASS("Brenn.Plugins.UI") UGoodsButton final : public Component, public ClickHandler, public DragHandler {
public:
    using PositionDelegate = Delegate<void(Vector2)>;

    Action onClick;
    Action onDoubleClick;
    PositionDelegate onBeginDrag;
    PositionDelegate onDrag;
    PositionDelegate onEndDrag;

    /// The clicks and the drag under way, which a copy of the slot has not had: a copy with the count of a click still
    /// to be told counted its own from there, started no count and told none.
    TRANSIENT int intClickCount = 0;
    TRANSIENT bool isDraging = false;
    TRANSIENT Ref<PointerEvent> curEventData;

    NO_SCRIPT void OnPointerClick(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnEndDrag(const Ref<PointerEvent>& event) override;
    /// A drag that loses the focus ends with the last event seen. The rest of that drag is not reported: its drag
    /// and end events wait for the next begin.
    NO_SCRIPT void OnApplicationFocus(bool hasFocus) override;
    NO_SCRIPT void OnDisable() override;

private:
    static Routine CountClicks(Ref<UGoodsButton> self);
    bool IsOtherFinger(const PointerEvent& event) const;
    void EndDrag(const Ref<PointerEvent>& event);

    /// The finger that drags the button, while one does.
    std::optional<int> _dragger;
};

} // namespace Vesk
