/*
 * Follows the device's touches in fixed slots and reports each finger's start, movement and end.
 * Update marks the live slots, feeds them the frame's touches, ends those that got none, and ticks
 * the controls last. The receiver is settled when the finger comes down: UI under it rules the
 * controls out, otherwise the first control to claim it keeps it until the end, and without a
 * claim the listeners get it.
 */
#include "ui/input/EasyDuck.h"

#include "platform/canvas/EventSystem.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/ScopeExit.h"

namespace Vesk {
namespace {

// The listeners and the controls' callbacks are the scripts'. An error in one is logged, and the other listeners, the
// other fingers and the controls still have their turn.
void Report(const Ref<DuckFinger>& finger, void (Duck::*toControl)(const Ref<DuckFinger>&),
            const Multicast<void(Ref<DuckFinger>)>& listeners) {
    // Fingers that came down on UI go to the listeners too, with onGUI set. The local Ref keeps
    // the control alive should its callback drop the others.
    if (!finger->onDuck)
        listeners.ForEach([&](const EasyDuck::DuckEvent& listener) { Guarded([&] { listener(finger); }); });
    else if (const Ref<Duck> control = finger->thisDuck)
        Guarded([&] { (control.get()->*toControl)(finger); });
}

} // namespace

EasyDuck::EasyDuck() {
    for (int i = 0; i < maxFingerNum; ++i) {
        _touches[i] = New<DuckFinger>();
        _touches[i]->touchIndex = i;
    }
}

template <class F>
Ref<Duck> EasyDuck::FindDuck(F visit) {
    // Takes over the spare buffer to save an allocation; a walk nested in a visit finds the spare
    // empty and makes its own.
    std::vector<Ref<Duck>> walked = std::move(_spareList);
    walked = _duckList;
    // Only once a visit has changed the list is each control looked for in it, which costs the list's length.
    const uint64_t version = _duckListVersion;
    // If the visit of A in the list A, B, C removes C, the versions differ from then on: B is
    // found and visited, C is skipped. A control added meanwhile is not in the copy and waits for
    // the next walk.
    const auto found = std::ranges::find_if(walked, [&](const Ref<Duck>& duck) {
        return (version == _duckListVersion || Contains(_duckList, duck)) && visit(*duck);
    });
    Ref<Duck> result = found == walked.end() ? nullptr : *found;
    walked.clear();
    _spareList = std::move(walked);
    return result;
}

void EasyDuck::Update() {
    if (_isTicking)
        return;
    // Keeps the manager alive until the guard has cleared the flag, even if a callback lets go of
    // the last other reference.
    const Ref<EasyDuck> self = this;
    _isTicking = true;
    const ScopeExit ticked([this] { _isTicking = false; });
    UpdateCount();
    for (const Ref<DuckFinger>& finger : _touches)
        if (finger->phase != DuckPhase::Ended)
            finger->phase = DuckPhase::Wait;

    for (int i = 0; i < Input::touchCount(); ++i)
        UpdateFinger(Input::GetTouch(i));
    for (const Ref<DuckFinger>& finger : _touches)
        if (finger->phase == DuckPhase::Wait)
            EndFinger(finger);

    FindDuck([](Duck& duck) {
        Guarded([&] { duck.Update(); });
        return false;
    });
}

void EasyDuck::AddDuck(const Ref<Duck>& duck) {
    if (!duck)
        throw ArgumentError("AddDuck needs a control");
    _duckList.push_back(duck);
    ++_duckListVersion;
}

void EasyDuck::RemoveDuck(const Ref<Duck>& duck) {
    RemoveFirst(_duckList, duck);
    ++_duckListVersion;
}

bool EasyDuck::IsOverDuck(const Ref<DuckFinger>& finger) {
    // A control whose test raises does not claim the finger, and the controls after it are still asked.
    const Ref<Duck> claimant = FindDuck([&](Duck& duck) {
        bool claims = false;
        Guarded([&] { claims = duck.CanDuck(finger); });
        return claims;
    });
    if (claimant)
        finger->thisDuck = claimant;
    return bool(claimant);
}

bool EasyDuck::IsScreenPositionOverUI(Vector2 position) {
    return bool(GetFirstUIElement(position));
}

Ref<SceneObject> EasyDuck::GetFirstUIElement(Vector2 position) {
    _uiRaycastResultCache.clear();
    if (const Ref<EventSystem> events = EventSystem::current())
        events->RaycastAll(position, _uiRaycastResultCache);
    return GetFirstUIElementFromCache();
}

Ref<SceneObject> EasyDuck::GetFirstUIElementFromCache() const {
    // With the default mask 4, layer 2 gives 4 >> 2 & 1 = 1 and is passed over, while layer 5
    // gives 0 and counts.
    for (const PointerHit& hit : _uiRaycastResultCache)
        if (hit.sceneObject && !(IgnoreLayer >> hit.sceneObject->layer() & 1))
            return hit.sceneObject;
    return nullptr;
}

void EasyDuck::UpdateFinger(const Touch& touch) {
    if (touch.fingerId < 0 || touch.fingerId >= maxFingerNum)
        return;
    const Ref<DuckFinger>& finger = _touches[touch.fingerId];
    // A live slot whose touch neither moves nor rests is ended first: either the finger lifted, or
    // a new one took the id before the old end was seen.
    if (finger->phase != DuckPhase::Ended) {
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary)
            return MoveFinger(finger, touch.position);
        EndFinger(finger);
    }
    if (!touch.hasLifted())
        StartFinger(finger, touch.position);
}

void EasyDuck::StartFinger(const Ref<DuckFinger>& finger, Vector2 position) {
    finger->phase = DuckPhase::Began;
    finger->startPosition = finger->nowPosition = position;
    finger->deltaPosition = {};
    finger->startTime = finger->nowTime = Time::realtimeSinceStartup();
    finger->deltaTime = finger->useTime = 0;

    finger->uiGO = GetFirstUIElement(position);
    finger->onGUI = bool(finger->uiGO);
    // IsOverDuck sets this only on a claim, so the control of the slot's previous touch has to go
    // first.
    finger->thisDuck = nullptr;
    finger->onDuck = !finger->onGUI && IsOverDuck(finger);
    Report(finger, &Duck::OnStart, onFingerStart);
}

void EasyDuck::MoveFinger(const Ref<DuckFinger>& finger, Vector2 position) const {
    const float now = Time::realtimeSinceStartup();
    finger->phase = DuckPhase::Touch;
    // From (100, 200) to (104, 197) the delta is (4, -3); exchange stores the new position as it
    // returns the old.
    finger->deltaPosition = position - std::exchange(finger->nowPosition, position);
    finger->deltaTime = now - std::exchange(finger->nowTime, now);
    finger->useTime = now - finger->startTime;
    Report(finger, &Duck::OnTouch, onFingerTouch);
}

// Leaves nowPosition, thisDuck and onDuck as they were: the end goes to whoever got the start, at
// the last position reported before the lift.
void EasyDuck::EndFinger(const Ref<DuckFinger>& finger) const {
    finger->phase = DuckPhase::Ended;
    finger->deltaPosition = {};
    finger->deltaTime = 0;
    Report(finger, &Duck::OnEnd, onFingerEnd);
}

} // namespace Vesk
