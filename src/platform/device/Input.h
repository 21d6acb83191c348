#pragma once

#include "platform/device/Key.h"
#include "platform/math/Vector2.h"

#include <span>
#include <string>

namespace Vesk {

enum class SCRIPT_CLASS("Stage") TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger in one frame. Positions are screen pixels from the lower left corner.
struct SCRIPT_CLASS("Stage") Touch {
    /// The lowest number that was free when the finger came down.
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;

    PROPERTY bool hasLifted() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

/// What the player does in this frame. The mouse is a finger while its button is down. A press and its release never
/// fall into one frame, so the shortest tap is seen.
class SCRIPT_CLASS("Stage") Input {
public:
    /// In the order in which they came down. A finger is listed once more in the frame in which it lifts.
    NO_SCRIPT static std::span<const Touch> touches();
    PROPERTY static int touchCount() { return static_cast<int>(touches().size()); }
    static Touch GetTouch(int index);

    /// The mouse, or the finger that last came down or moved. It stays there after the finger lifts.
    PROPERTY static Vector3 pointerPosition();

    /// Whether the key is held, went down in this frame, or came up in it.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    /// From -1 to 1. "Horizontal" and "Vertical" also follow the arrow keys and W, A, S, D. An unknown axis gives 0.
    /// "Mouse X" and "Mouse Y" have no limits: they are a tenth of the pixels that the first finger moved.
    static float GetAxis(const std::string& name);

    /// What the keyboard typed in this frame, in UTF-8, without the keys that edit or move.
    PROPERTY static const std::string& inputString();

    /// In units of gravity.
    PROPERTY static Vector3 acceleration();
};

/// The device's side of Input. What is reported here takes effect, in order, at the start of a following frame.
class InputFeed {
public:
    /// `source` is any number that tells the fingers which are down apart. Pressing one that is down lifts it first;
    /// moving one that is not down only moves the pointer.
    static void Press(int64_t source, Vector2 position);
    static void Move(int64_t source, Vector2 position);
    static void Release(int64_t source);
    static void Cancel(int64_t source);

    static void SetKey(Key key, bool isDown);
    static void SetAxis(std::string name, float value);
    /// Text that the keyboard or an input method typed, in UTF-8. Reports of one frame are joined.
    static void TypeText(std::string text);
    static void SetAcceleration(Vector3 acceleration);

    /// Lets go of every finger, key and axis, as when the window loses the focus.
    static void CancelAll();

    /// Runs at the start of each frame, before the reports are read: the place to poll a device. Define one at
    /// namespace scope.
    struct Poll {
        explicit Poll(void (*poll)());
    };
};

} // namespace Vesk
