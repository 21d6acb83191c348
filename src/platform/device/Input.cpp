/*
 * Turns reports from the device into state that holds still for a whole frame. The feed's methods
 * only queue closures; BeginFrame clears what belonged to the last frame, runs the polls and then
 * applies the queue in order. A report that gives false stays at the front and holds back all
 * behind it until the next frame. Nothing here is locked, so the feed and the frame must share a
 * thread.
 */
#include "platform/device/Input.h"

#include "platform/object/Containers.h"
#include "platform/object/Error.h"
#include "platform/tasks/FrameHook.h"

#include <bitset>
#include <deque>
#include <functional>
#include <unordered_map>

namespace Vesk {
namespace {

using KeySet = std::bitset<256>;

/// Gives false when it must wait for the next frame, since it would hide what this one already shows.
using Report = std::function<bool()>;

std::deque<Report> reports;
std::vector<Touch> fingers;
/// The source of each finger, by its id.
std::vector<int64_t> sources;
Vector2 pointer;
Vector3 gravity;
KeySet heldKeys;
KeySet changedKeys;
std::unordered_map<std::string, float> axes;
std::string typed;

// A local static is built on first use, so a Poll defined at namespace scope in any file can
// register whatever the order of initialization.
std::vector<void (*)()>& Polls() {
    static std::vector<void (*)()> polls;
    return polls;
}

bool Has(const KeySet& keys, Key key) {
    // The bitset's operator[] does not check its index. A negative key turns into a huge size_t
    // and fails the comparison too.
    return static_cast<size_t>(key) < keys.size() && keys[static_cast<size_t>(key)];
}

// Also finds a finger that lifted in this frame, as it stays listed until the next BeginFrame.
Touch* FindFinger(int64_t source) {
    const auto found =
        std::ranges::find_if(fingers, [&](const Touch& touch) { return sources[touch.fingerId] == source; });
    return found == fingers.end() ? nullptr : &*found;
}

int LowestFreeId() {
    int id = 0;
    // With 0 and 2 in the list this gives 1. A finger that has just lifted still holds its number
    // for the frame.
    while (std::ranges::find(fingers, id, &Touch::fingerId) != fingers.end())
        ++id;
    return id;
}

bool Lift(int64_t source, TouchPhase phase) {
    Touch* finger = FindFinger(source);
    // Ending a finger in its first frame would overwrite Began, and the game would never see it
    // land.
    if (finger && finger->phase == TouchPhase::Began)
        return false;
    if (finger && !finger->hasLifted())
        finger->phase = phase;
    return true;
}

// A source that is still down is lifted first and the press is tried again next frame. If that
// finger landed in this very frame, Lift refuses as well, and the new press lands two frames
// later.
bool Land(int64_t source, Vector2 position) {
    if (FindFinger(source)) {
        Lift(source, TouchPhase::Ended);
        return false;
    }
    const int id = LowestFreeId();
    sources.resize(std::max<size_t>(sources.size(), id + 1));
    sources[id] = source;
    fingers.push_back({id, position});
    pointer = position;
    return true;
}

bool Slide(int64_t source, Vector2 position) {
    Touch* finger = FindFinger(source);
    // The landing is shown where it happened, so a move waits a frame. Behind a lifted finger it
    // waits until that finger is gone, and then moves only the pointer.
    if (finger && (finger->phase == TouchPhase::Began || finger->hasLifted()))
        return false;
    if (finger && finger->position != position) {
        // Several moves in one frame add up: from x 10 to 14 and on to 20 gives 4 + 6 = 10.
        finger->deltaPosition += position - std::exchange(finger->position, position);
        finger->phase = TouchPhase::Moved;
    }
    pointer = position;
    return true;
}

bool Switch(Key key, bool isDown) {
    if (static_cast<size_t>(key) >= heldKeys.size() || Has(heldKeys, key) == isDown)
        return true;
    // A key changes at most once a frame. GetKeyDown and GetKeyUp rely on this, as they tell the
    // direction of the change from whether the key is held now.
    if (Has(changedKeys, key))
        return false;
    heldKeys.flip(static_cast<size_t>(key));
    changedKeys.set(static_cast<size_t>(key));
    return true;
}

bool LetGoOfAll() {
    // Waits for the same reasons as a single report would: Lift refuses fingers that have just
    // landed, and replacing changedKeys would hide this frame's changes.
    if (changedKeys.any() || std::ranges::find(fingers, TouchPhase::Began, &Touch::phase) != fingers.end())
        return false;
    for (const Touch& finger : fingers)
        Lift(sources[finger.fingerId], TouchPhase::Canceled);
    // The keys that were held become the changed ones and none stays held, so each of them reads
    // as having come up.
    changedKeys = std::exchange(heldKeys, {});
    // A stick or pad that the device reports as axes is let go of as well: with the focus gone no report of its
    // return to rest follows, and the last value would hold a direction for good.
    axes.clear();
    return true;
}

float KeyAxis(Key less, Key alsoLess, Key more, Key alsoMore) {
    // Opposite keys cancel out to 0, and two keys for the same direction still count as 1.
    return (Has(heldKeys, more) || Has(heldKeys, alsoMore)) - (Has(heldKeys, less) || Has(heldKeys, alsoLess));
}

void BeginFrame() {
    // Fingers lifted in the last frame go before any report is read, so the game sees each lift
    // for one frame and its number is free for a new press.
    std::erase_if(fingers, [](const Touch& finger) { return finger.hasLifted(); });
    for (Touch& finger : fingers) {
        finger.phase = TouchPhase::Stationary;
        finger.deltaPosition = {};
    }
    changedKeys.reset();
    typed.clear();

    // Polls run before the queue is read, so what they report can take effect in this same frame.
    for (const auto poll : Polls())
        poll();
    while (!reports.empty() && reports.front()())
        reports.pop_front();
}

const FrameHook hook(FramePhase::Input, BeginFrame);

} // namespace

std::span<const Touch> Input::touches() {
    return fingers;
}

Touch Input::GetTouch(int index) {
    return At(fingers, index);
}

Vector3 Input::pointerPosition() {
    return pointer.WithZ();
}

bool Input::GetKey(Key key) {
    return Has(heldKeys, key);
}

bool Input::GetKeyDown(Key key) {
    return Has(heldKeys, key) && Has(changedKeys, key);
}

bool Input::GetKeyUp(Key key) {
    return !Has(heldKeys, key) && Has(changedKeys, key);
}

float Input::GetAxis(const std::string& name) {
    if (name == "Mouse X" || name == "Mouse Y") {
        constexpr float UnitsPerPixel = 0.1f;
        const Vector2 drag = touches().empty() ? Vector2() : touches().front().deltaPosition;
        return (name == "Mouse X" ? drag.x : drag.y) * UnitsPerPixel;
    }
    const float* reported = FindValue(axes, name);
    const float keys = name == "Horizontal" ? KeyAxis(Key::Left, Key::A, Key::Right, Key::D)
                       : name == "Vertical" ? KeyAxis(Key::Down, Key::S, Key::Up, Key::W)
                                            : 0;
    // Keys and stick are added and then limited: Right held with a stick at 0.5 makes 1.5, which
    // gives 1.
    return Mathf::Clamp(keys + (reported ? *reported : 0), -1.0f, 1.0f);
}

const std::string& Input::inputString() {
    return typed;
}

Vector3 Input::acceleration() {
    return gravity;
}

void InputFeed::Press(int64_t source, Vector2 position) {
    reports.emplace_back([=] { return Land(source, position); });
}

void InputFeed::Move(int64_t source, Vector2 position) {
    reports.emplace_back([=] { return Slide(source, position); });
}

void InputFeed::Release(int64_t source) {
    reports.emplace_back([=] { return Lift(source, TouchPhase::Ended); });
}

void InputFeed::Cancel(int64_t source) {
    reports.emplace_back([=] { return Lift(source, TouchPhase::Canceled); });
}

void InputFeed::SetKey(Key key, bool isDown) {
    reports.emplace_back([=] { return Switch(key, isDown); });
}

void InputFeed::SetAxis(std::string name, float value) {
    reports.emplace_back([name = std::move(name), value] {
        axes[name] = value;
        return true;
    });
}

void InputFeed::TypeText(std::string text) {
    reports.emplace_back([text = std::move(text)] {
        typed += text;
        return true;
    });
}

void InputFeed::SetAcceleration(Vector3 acceleration) {
    reports.emplace_back([=] {
        gravity = acceleration;
        return true;
    });
}

void InputFeed::CancelAll() {
    reports.emplace_back(LetGoOfAll);
}

InputFeed::Poll::Poll(void (*poll)()) {
    Polls().push_back(poll);
}

} // namespace Vesk
