#include "ui/widgets/UGoodsButton.h"

#include <limits>

namespace Vesk {
namespace {

/// A count whose task is stopped, as when its object is switched off, or whose handler raises, starts from 0 again.
struct CountReset {
    Ref<UGoodsButton> button;
    ~CountReset() { button->intClickCount = 0; }
};

} // namespace

void UGoodsButton::OnPointerClick(const Ref<PointerEvent>& event) {
    // Scripts may write the count, also as high as an int goes.
    if (intClickCount == std::numeric_limits<int>::max())
        return;
    if (++intClickCount == 1)
        StartCoroutine(CountClicks(this));
}

Routine UGoodsButton::CountClicks(Ref<UGoodsButton> self) {
    const CountReset reset{self};
    // In real time, or a screen that pauses the game would never hear its clicks.
    co_await WaitRealSeconds{0.2f};
    // The handler reads the count, which starts from 0 again once the handler is done or has raised.
    if (const Action handler = self->intClickCount > 1 ? self->onDoubleClick : self->onClick)
        handler();
    self->intClickCount = 0;
}

void UGoodsButton::OnBeginDrag(const Ref<PointerEvent>& event) {
    // The first finger drags the button; a second one would make the drag jump between them and end it early.
    if (isDraging && IsOtherFinger(*event))
        return;
    isDraging = true;
    _dragger = event->pointerId;
    curEventData = event;
    if (const PositionDelegate handler = onBeginDrag)
        handler(event->position);
}

void UGoodsButton::OnDrag(const Ref<PointerEvent>& event) {
    if (!isDraging || IsOtherFinger(*event))
        return;
    curEventData = event;
    if (const PositionDelegate handler = onDrag)
        handler(event->position);
}

void UGoodsButton::OnEndDrag(const Ref<PointerEvent>& event) {
    // A drag that the focus loss ended has had its end.
    if (!isDraging || IsOtherFinger(*event))
        return;
    EndDrag(event);
}

void UGoodsButton::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && isDraging && curEventData)
        EndDrag(curEventData);
}

void UGoodsButton::OnDisable() {
    // Hidden in mid-drag, the button hears no end from the event system: the drag ends here, where the finger was last.
    if (isDraging && curEventData)
        EndDrag(curEventData);
}

bool UGoodsButton::IsOtherFinger(const PointerEvent& event) const {
    return _dragger && *_dragger != event.pointerId;
}

void UGoodsButton::EndDrag(const Ref<PointerEvent>& event) {
    isDraging = false;
    _dragger.reset();
    curEventData = event;
    if (const PositionDelegate handler = onEndDrag)
        handler(event->position);
}

} // namespace Vesk
