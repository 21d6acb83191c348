/*
 * Follows each touch from landing to lift and turns it into calls on handler components. Update
 * gives the touches to the system that was enabled first. Follow then casts a ray, updates the
 * hover, presses or drags, and releases on lift, with one PointerEvent carrying the state through
 * a finger's whole life. Handlers may change the tree, the selection or this system, so state is
 * copied or moved out before they are called.
 */
#include "platform/canvas/EventSystem.h"

#include "platform/canvas/CanvasOrder.h"
#include "platform/object/Console.h"

namespace Vesk {
namespace {

// In order of enabling. The front one is current, and the next takes over when it is disabled.
std::vector<EventSystem*> systems;

/// The first object from this one upwards that has a running handler.
template <class Handler>
Ref<SceneObject> FindReceiver(const Ref<SceneObject>& start) {
    for (SceneObject* object = start ? start.get() : nullptr; object; object = object->parentObject())
        for (const Ref<Component>& component : object->components())
            if (component->isActiveAndEnabled() && dynamic_cast<Handler*>(component.get()))
                return object;
    return nullptr;
}

template <class Handler, class... Parameters>
void Send(const Ref<SceneObject>& object, void (Handler::*method)(Parameters...), const auto&... arguments) {
    if (!object)
        return;
    // Goes through a copy, as a handler may add or remove components. The check for running is
    // made just before each call, so a component that an earlier handler disabled is passed over.
    for (const Ref<Component>& component : std::vector(object->components()))
        if (auto* handler = dynamic_cast<Handler*>(component.get()); handler && component->isActiveAndEnabled())
            Guarded([&] { (handler->*method)(arguments...); });
}

} // namespace

Ref<EventSystem> EventSystem::current() {
    return systems.empty() ? nullptr : systems.front();
}

void EventSystem::setSelected(const Ref<SceneObject>& object) {
    if (object == _selected)
        return;
    // Held here because `object` may refer to something that OnDeselect changes.
    const Ref<SceneObject> next = object;
    Send(std::exchange(_selected, next), &SelectHandler::OnDeselect);
    // If OnDeselect selected something else, that choice stands and this object hears nothing.
    if (_selected == next)
        Send(next, &SelectHandler::OnSelect);
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<PointerHit>& hits) const {
    hits.clear();
    // Filters may change the tree, so the candidates are held before any is asked.
    for (const Ref<Graphic>& graphic : CanvasOrder::RaycastTargets()) {
        const Ref<Canvas> canvas = graphic ? graphic->canvas() : nullptr;
        // Only the nearest canvas is asked, so a nested canvas needs a raycaster of its own.
        const Ref<CanvasRaycaster> raycaster = canvas ? canvas->GetComponent<CanvasRaycaster>() : nullptr;
        if (!raycaster || !raycaster->enabled())
            continue;
        // A world canvas without a camera is seen through the main one. An overlay goes on with
        // none.
        const bool needsCamera = canvas->renderMode() == Canvas::Mode::World && !canvas->worldCamera();
        const Ref<Camera> camera = needsCamera ? Camera::main() : canvas->worldCamera();
        if (graphic->Raycast(screenPoint, camera) && graphic)
            hits.push_back({graphic->sceneObject(), camera});
    }
}

std::vector<PointerHit> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<PointerHit> hits;
    RaycastAll(screenPoint, hits);
    return hits;
}

void EventSystem::OnEnable() {
    systems.push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(systems, this);
    // The list is emptied before any handler runs. Each finger still gets its lift, end of drag
    // and exits, but no click.
    for (Finger& finger : std::exchange(_fingers, {})) {
        finger.event->eligibleForClick = false;
        Release(std::move(finger));
    }
}

void EventSystem::Update() {
    // The current system is checked again for each touch, since handlers of the last one may have
    // disabled this system.
    for (const Touch& touch : Input::touches())
        if (current().get() == this)
            Follow(touch);
}

void EventSystem::Follow(const Touch& touch) {
    // The finger leaves the list while handlers run, since they may disable this system.
    Finger finger;
    const auto isThis = [&](const Finger& other) { return other.event->pointerId == touch.fingerId; };
    if (const auto known = std::ranges::find_if(_fingers, isThis); known != _fingers.end()) {
        finger = std::move(*known);
        _fingers.erase(known);
    } else if (touch.phase == TouchPhase::Began) {
        finger.event = New<PointerEvent>();
        finger.event->pointerId = touch.fingerId;
    } else {
        // A finger that landed while this system was not following touches stays ignored until it
        // lands again.
        return;
    }

    const Ref<PointerEvent> event = finger.event;
    event->position = touch.position;
    event->delta = touch.deltaPosition;
    // A resting finger keeps its last hit, even if something moved beneath it.
    if (touch.phase != TouchPhase::Stationary) {
        RaycastAll(touch.position, _hits);
        event->currentHit = _hits.empty() ? PointerHit() : _hits.front();
        // Hover comes before the press, so an object is entered before it is pressed.
        Hover(finger, event->currentHit.sceneObject);
    }
    if (touch.phase == TouchPhase::Began)
        Press(event);
    else if (touch.deltaPosition != Vector2::zero())
        Drag(event);

    if (touch.phase == TouchPhase::Canceled || !isActiveAndEnabled())
        event->eligibleForClick = false;
    // The finger is not in the list now, so OnDisable could not release it if a handler disabled
    // the system. It is released here instead.
    if (touch.hasLifted() || !isActiveAndEnabled())
        Release(std::move(finger));
    else
        _fingers.push_back(std::move(finger));
}

// Fixes the receivers for the finger's whole life. They may differ: on a button in a list, the
// button takes press and click while the list takes the drag.
void EventSystem::Press(const Ref<PointerEvent>& event) {
    const Ref<SceneObject> hit = event->currentHit.sceneObject;
    event->pressPosition = event->position;
    event->pressHit = event->currentHit;
    event->pressed = FindReceiver<PressHandler>(hit);
    event->clicked = FindReceiver<ClickHandler>(hit);
    event->dragged = FindReceiver<DragHandler>(hit);
    // Pressing where nothing is selectable clears the selection.
    setSelected(FindReceiver<SelectHandler>(hit));
    Send(event->pressed, &PressHandler::OnPointerDown, event);
}

void EventSystem::Drag(const Ref<PointerEvent>& event) const {
    if (!event->dragged)
        return;
    if (!event->dragging) {
        // Measured from where the finger landed, so slow movement adds up. Once the drag has
        // begun, the distance no longer matters.
        if (Vector2::Distance(event->position, event->pressPosition) < dragThreshold)
            return;
        event->dragging = true;
        Send(event->dragged, &DragHandler::OnBeginDrag, event);
        // A button in a list lets go when the list starts to scroll.
        if (event->pressed != event->dragged)
            Send(std::exchange(event->pressed, {}), &PressHandler::OnPointerUp, event);
        // An object that takes both clicks and drags can still be clicked after a drag.
        if (event->clicked != event->dragged)
            event->eligibleForClick = false;
    }
    Send(event->dragged, &DragHandler::OnDrag, event);
}

// Sends the lift first, then the click, the end of the drag and the exits. If a drag already took
// the press away, `pressed` is null and no second lift is sent.
void EventSystem::Release(Finger finger) {
    const Ref<PointerEvent> event = finger.event;
    Send(event->pressed, &PressHandler::OnPointerUp, event);
    // The search upwards is repeated from where the finger lifts, so it may land on one child of a
    // button and lift on another.
    if (event->eligibleForClick && event->clicked == FindReceiver<ClickHandler>(event->currentHit.sceneObject))
        Send(event->clicked, &ClickHandler::OnPointerClick, event);
    if (event->dragging)
        Send(event->dragged, &DragHandler::OnEndDrag, event);
    event->dragging = false;
    Hover(finger, nullptr);
}

// Compares the old and new chains of objects up to the root. Moving between two children of one
// panel exits the first and enters the second, while the panel hears nothing.
void EventSystem::Hover(Finger& finger, const Ref<SceneObject>& object) {
    std::vector<Ref<SceneObject>> now;
    for (SceneObject* above = object ? object.get() : nullptr; above; above = above->parentObject())
        now.emplace_back(above);
    // Stored before any call, so handlers already find the new chain in place.
    const std::vector<Ref<SceneObject>> before = std::exchange(finger.hovered, now);
    for (const Ref<SceneObject>& left : before)
        if (!Contains(now, left))
            Send(left, &HoverHandler::OnPointerExit, finger.event);
    for (const Ref<SceneObject>& entered : now)
        if (!Contains(before, entered))
            Send(entered, &HoverHandler::OnPointerEnter, finger.event);
}

} // namespace Vesk
