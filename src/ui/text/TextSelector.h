#pragma once

#include "platform/canvas/Button.h"
#include "platform/canvas/InputField.h"

namespace Vesk {

/// Makes a plain text selectable and copyable: after a long press an input field over it takes the pointer, always
/// showing the text's own content, so the player can select and copy but not edit.
class SCRIPT_CLASS("Brenn.Plugins.UI") TextSelector final : public Component,
                                                            public PressHandler,
                                                            public ClickHandler,
                                                            public HoverHandler {
public:
    /// The text on the same object, and the field laid over it; both none before the first `ChangeText`.
    Ref<Text> textcon;
    Ref<InputField> field;
    /// Still receives the pointer events, as the text's own button would.
    Ref<Button> bgButton;
    /// Real seconds that make a press long, so that a screen that pauses the game with a time scale of 0 still selects.
    float durationThreshold = 0.5f;
    bool isPointerDown = false;
    /// Whether this press has enabled the field.
    bool longPressTriggered = false;
    float timePressStarted = 0;

    /// Call after setting the text. The first call replaces the object's button by an input field; every call shows
    /// the text's content in the field and disables it until the next long press.
    void ChangeText();
    /// Enables or disables the field; nothing before the first `ChangeText`.
    void ActiveInputField(bool active);

    NO_SCRIPT void OnPointerDown(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerUp(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerExit(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerClick(const Ref<PointerEvent>& event) override;

private:
    void Update() override;
    void UndoEdit(std::string edited);
    void EndEdit(std::string text);
};

} // namespace Vesk
