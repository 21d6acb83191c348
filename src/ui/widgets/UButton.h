#pragma once

#include "platform/canvas/Button.h"

#include <vector>

namespace Vesk {

/// A button that also tells a double click, a long press, a held press, the pointer entering and leaving, and its
/// down and up. A single click is reported once `DoubleClickSpacingTime` has passed since its press without a second
/// one, and only while the pointer is back within `longClickArea` of where it came down. Times are real seconds, so
/// that the buttons of a screen that pauses the game with a time scale of 0 still click.
class SCRIPT_CLASS("Brenn.Plugins.UI") UButton final : public Button, public HoverHandler {
public:
    using VoidDelegate = Delegate<void(Ref<SceneObject>)>;

    VoidDelegate onClick;
    VoidDelegate onDoubleClick;
    VoidDelegate onLongClick;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onDown;
    VoidDelegate onPress;
    VoidDelegate onUp;

    /// The press under way, which a copy of the button has not had: copied, a tap's click still to be told was told
    /// by the copy as well.
    TRANSIENT bool pressed = false;
    TRANSIENT bool isLongPress = false;
    TRANSIENT bool allowOnClick = false;
    TRANSIENT float lastPressTime = 0;
    TRANSIENT float startPressTime = 0;
    /// Pixels that the pointer may move on each axis and still click or long-press.
    float longClickArea = 1;
    TRANSIENT Vector3 startPressPoint;

    PROPERTY float LongPressDuration() const { return _longPressDuration; }
    PROPERTY void setLongPressDuration(float seconds) { _longPressDuration = seconds; }
    PROPERTY float DoubleClickSpacingTime() const { return _doubleClickSpacingTime; }
    PROPERTY void setDoubleClickSpacingTime(float seconds) { _doubleClickSpacingTime = seconds; }

    void AddListener(const VoidDelegate& handler) { onClick = Combine(onClick, handler); }
    void RemoveListener(const VoidDelegate& handler) { onClick = Remove(onClick, handler); }
    void RemoveAllListeners() { onClick = {}; }
    void AddOnUpListener(const VoidDelegate& handler) { onUp = Combine(onUp, handler); }
    void RemoveOnUpListener(const VoidDelegate& handler) { onUp = Remove(onUp, handler); }
    void AddOnDownListener(const VoidDelegate& handler) { onDown = Combine(onDown, handler); }
    void RemoveOnDownListener(const VoidDelegate& handler) { onDown = Remove(onDown, handler); }
    void AddOnLongClickListener(const VoidDelegate& handler) { onLongClick = Combine(onLongClick, handler); }
    void RemoveOnLongClickListener(const VoidDelegate& handler) { onLongClick = Remove(onLongClick, handler); }

    NO_SCRIPT void OnPointerDown(const Ref<PointerEvent>& event) override;
    /// A press that the system cancelled reports its up, and no click or double click.
    NO_SCRIPT void OnPointerUp(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerEnter(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerExit(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void Update() override;
    NO_SCRIPT void OnDisable() override;

private:
    /// Several handlers in one field run in the order they were added.
    static VoidDelegate Combine(const VoidDelegate& field, const VoidDelegate& handler);
    static VoidDelegate Remove(const VoidDelegate& field, const VoidDelegate& handler);
    bool IsNearPress() const;
    /// Handlers may destroy the button or replace themselves, so each runs from a copy with the button held.
    void Call(const VoidDelegate& handler);

    /// Stored, so that a layout can give them and a copy of a button keeps those a script gave it.
    STORED float _longPressDuration = 0.3f;
    STORED float _doubleClickSpacingTime = 0.3f;
    /// The fingers whose press was reported and whose lift was not yet.
    std::vector<int> _holders;
    /// The fingers whose entry was reported and whose exit was not yet.
    std::vector<int> _hovering;
};

} // namespace Vesk
