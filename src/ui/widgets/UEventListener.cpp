/*
 * Passes pointer and drag events to the delegates while recording which fingers press, drag or
 * hover. OnDisable uses those records to send the endings itself, and marks the fingers so that
 * the event system's own late endings are swallowed. A finger's next press clears its marks.
 */
#include "ui/widgets/UEventListener.h"

#include "platform/object/Console.h"
#include "platform/object/Containers.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

Ref<UEventListener> UEventListener::Get(const Ref<SceneObject>& object) {
    if (!object)
        throw ArgumentError("UEventListener.Get needs an object");
    return object->GetOrAddComponent<UEventListener>();
}

void UEventListener::OnPointerClick(const Ref<PointerEvent>& event) {
    // A press that hiding the object ended was no tap.
    if (!Contains(_liftedByHiding, event->pointerId))
        Call(onClick);
}

void UEventListener::OnPointerDown(const Ref<PointerEvent>& event) {
    // A finger that comes down again has long lifted, whether or not this object heard it.
    std::erase(_liftedByHiding, event->pointerId);
    std::erase(_dragEndedByHiding, event->pointerId);
    _held.push_back(event->pointerId);
    Call(onDown);
}

void UEventListener::OnPointerUp(const Ref<PointerEvent>& event) {
    // The mark stays after a swallowed lift, so a click that follows it is swallowed too.
    if (Contains(_liftedByHiding, event->pointerId))
        return;
    RemoveFirst(_held, event->pointerId);
    Call(onUp);
}

void UEventListener::OnPointerEnter(const Ref<PointerEvent>& event) {
    _hovering.push_back(event->pointerId);
    Call(onEnter);
}

void UEventListener::OnPointerExit(const Ref<PointerEvent>& event) {
    // Hiding empties this list, so a late exit finds no entry and needs no mark of its own.
    if (RemoveFirst(_hovering, event->pointerId))
        Call(onExit);
}

void UEventListener::OnBeginDrag(const Ref<PointerEvent>& event) {
    std::erase(_dragEndedByHiding, event->pointerId);
    // The whole event is kept, not just the finger, because OnDisable must hand one to onEndDrag.
    _dragged.push_back(event);
    Call(onBeginDrag, event);
}

void UEventListener::OnDrag(const Ref<PointerEvent>& event) {
    if (!Contains(_dragEndedByHiding, event->pointerId))
        Call(onDrag, event);
}

void UEventListener::OnEndDrag(const Ref<PointerEvent>& event) {
    if (Contains(_dragEndedByHiding, event->pointerId))
        return;
    RemoveFirst(_dragged, event);
    Call(onEndDrag, event);
}

void UEventListener::OnDisable() {
    // A handler below may drop the last other reference to this listener, whose lists are still
    // needed.
    const Ref self(this);
    // The list is emptied before any handler runs, so a handler that hides the object again
    // reports no lift twice.
    for (const int finger : std::exchange(_held, {})) {
        _liftedByHiding.push_back(finger);
        // Guarded one by one, a handler that raises does not keep the remaining fingers from their
        // endings.
        Guarded([&] { Call(onUp); });
    }
    for (const Ref<PointerEvent>& event : std::exchange(_dragged, {})) {
        _dragEndedByHiding.push_back(event->pointerId);
        Guarded([&] { Call(onEndDrag, event); });
    }
    for (size_t hovering = std::exchange(_hovering, {}).size(); hovering > 0; --hovering)
        Guarded([&] { Call(onExit); });
}

} // namespace Vesk
