#include "ui/widgets/UButton.h"

#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Containers.h"
#include "platform/scene/SceneObject.h"

#include <limits>

namespace Vesk {
namespace {

/// The handlers that one field holds once a second one is added.
struct HandlerList final : Object {
    std::vector<UButton::VoidDelegate> handlers;
};

/// Whether the system took the event's touch away, as for a call coming in, rather than the player lifting it.
bool IsCancelled(const Ref<PointerEvent>& event) {
    if (!event)
        return false;
    for (const Touch& touch : Input::touches())
        if (touch.fingerId == event->pointerId)
            return touch.phase == TouchPhase::Canceled;
    return false;
}

} // namespace

UButton::VoidDelegate UButton::Combine(const VoidDelegate& field, const VoidDelegate& handler) {
    if (!field)
        return handler;
    Ref<HandlerList> list = dynamic_cast<HandlerList*>(field.HeldObject());
    if (!list) {
        list = New<HandlerList>();
        list->handlers.push_back(field);
    } else {
        // The field shares the list with nobody else, so it is copied before it changes.
        const Ref<HandlerList> copy = New<HandlerList>(*list);
        list = copy;
    }
    list->handlers.push_back(handler);
    return VoidDelegate::StandingFor(list, [list = list.get()](Ref<SceneObject> object) {
        const std::vector<VoidDelegate> handlers = list->handlers;
        for (const VoidDelegate& each : handlers)
            Guarded([&] { each(object); });
    });
}

UButton::VoidDelegate UButton::Remove(const VoidDelegate& field, const VoidDelegate& handler) {
    if (!field || field == handler)
        return {};
    const auto* list = dynamic_cast<HandlerList*>(field.HeldObject());
    if (!list)
        return field;
    std::vector<VoidDelegate> handlers = list->handlers;
    const auto last = std::find(handlers.rbegin(), handlers.rend(), handler);
    if (last == handlers.rend())
        return field;
    handlers.erase(std::next(last).base());
    VoidDelegate rebuilt;
    for (const VoidDelegate& each : handlers)
        rebuilt = Combine(rebuilt, each);
    return rebuilt;
}

void UButton::Call(const VoidDelegate& handler) {
    // A handler's error is logged and leaves the press cycle whole: a press whose bookkeeping a raise had cut short
    // would lose the button's next click.
    if (const VoidDelegate running = handler) {
        const Ref<UButton> self = this;
        Guarded([&] { running(sceneObject()); });
    }
}

bool UButton::IsNearPress() const {
    const Vector3 pointer = Input::pointerPosition();
    return std::abs(pointer.x - startPressPoint.x) <= longClickArea &&
           std::abs(pointer.y - startPressPoint.y) <= longClickArea;
}

void UButton::OnPointerDown(const Ref<PointerEvent>& event) {
    const Ref<UButton> self = this;
    Button::OnPointerDown(event);
    // A second finger on a held button joins its press, which neither starts again nor pairs with itself. The
    // pointer is now that finger, which the press measures its movement from.
    _holders.push_back(event->pointerId);
    const bool startsPress = _holders.size() == 1;
    Call(onDown);
    startPressPoint = Input::pointerPosition();
    if (!startsPress)
        return;
    lastPressTime = startPressTime;
    startPressTime = Time::unscaledTime();
    isLongPress = false;
    allowOnClick = false;
}

void UButton::OnPointerUp(const Ref<PointerEvent>& event) {
    // A press that hiding the button ended has had its lift, and it is no longer one of the fingers that hold it.
    const auto holder = std::ranges::find(_holders, event->pointerId);
    if (holder == _holders.end())
        return;
    _holders.erase(holder);
    const bool endsPress = _holders.empty();
    const Ref<UButton> self = this;
    Button::OnPointerUp(event);
    Call(onUp);
    // A press that the system cancelled was no tap, as the engine's own click knows.
    if (!endsPress || isLongPress || IsCancelled(event))
        return;
    if (Time::unscaledTime() - lastPressTime <= _doubleClickSpacingTime)
        Call(onDoubleClick);
    else
        allowOnClick = true;
}

void UButton::OnPointerEnter(const Ref<PointerEvent>& event) {
    _hovering.push_back(event->pointerId);
    Call(onEnter);
}

void UButton::OnPointerExit(const Ref<PointerEvent>& event) {
    // A finger whose exit hiding the button gave has left already.
    if (RemoveFirst(_hovering, event->pointerId))
        Call(onExit);
}

void UButton::OnDisable() {
    // Hidden while held, the button hears no lift from the event system, and a script that waits for one would hold
    // on for good: each finger's press ends here, as no tap.
    const Ref<UButton> self = this;
    Button::OnDisable();
    pressed = false;
    for (size_t held = std::exchange(_holders, {}).size(); held > 0; --held)
        Call(onUp);
    // Nor does it hear a hovering finger leave, and a script's highlight would stay on it.
    for (size_t hovering = std::exchange(_hovering, {}).size(); hovering > 0; --hovering)
        Call(onExit);
    // A list shows a hidden button again for another item: a tap from before, whose click is not told yet, is no
    // tap on that item, nor the first of a double click.
    allowOnClick = false;
    startPressTime = -std::numeric_limits<float>::infinity();
}

void UButton::Update() {
    const Ref<UButton> self = this;
    pressed = isPressed();
    if (pressed) {
        Call(onPress);
        // A handler that hid or destroyed the button has ended its press.
        if (!pressed)
            return;
        if (!isLongPress && Time::unscaledTime() - startPressTime > _longPressDuration && IsNearPress()) {
            isLongPress = true;
            Call(onLongClick);
        }
    } else if (IsNearPress() && onClick && allowOnClick &&
               Time::unscaledTime() - startPressTime > _doubleClickSpacingTime) {
        allowOnClick = false;
        Call(onClick);
    }
}

} // namespace Vesk
