/*
 * Turns a press held longer than `durationThreshold` into an enabled input field over the text.
 * `ChangeText` has to run first, since it finds the text, adds the field and hooks up its events.
 * After that a pointer press records its start, `Update` measures it and `ActiveInputField`
 * enables the field. Pointer events also go on to `bgButton` where there is one.
 */
#include "ui/text/TextSelector.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Time.h"
#include "ui/tools/CanvasTools.h"

namespace Vesk {

void TextSelector::ChangeText() {
    if (!field) {
        // Destroyed at once, so that the button is gone before the input field is added to the
        // same object.
        if (const Ref<Button> own = GetComponent<Button>()) {
            ZLogger::Warning("Add textselect and remove origin button!");
            DestroyImmediate(own);
        }
        field = As<InputField>(CanvasTools::AddMissingComponent(&owner(), "InputField"));
        // Nothing has been hooked up yet at this point, and `field` is still none, so the next
        // call tries again.
        if (!field)
            return;
        textcon = GetComponent<Text>();
        field->textComponent = textcon;
        field->lineType = InputField::LineType::MultiLineNewline;
        field->onValueChanged += {this, &TextSelector::UndoEdit};
        field->onEndEdit += {this, &TextSelector::EndEdit};
    }
    const Ref<InputField> shown = field;
    shown->setEnabled(false);
    if (const Ref<Text> text = textcon)
        shown->setText(text->text());
}

void TextSelector::ActiveInputField(bool active) {
    const Ref<InputField> shown = field;
    if (!shown)
        return;
    longPressTriggered = active;
    // The text may have changed since the field took its content, as a list's line refilled with the next message
    // or laid out again for a new screen size: the field shows it, and would put the old content back.
    if (const Ref<Text> text = textcon; active && text)
        shown->setText(text->text());
    shown->setEnabled(active);
}

void TextSelector::OnPointerDown(const Ref<PointerEvent>& event) {
    timePressStarted = Time::unscaledTime();
    isPointerDown = true;
    longPressTriggered = false;
    if (const Ref<Button> button = bgButton)
        button->OnPointerDown(event);
}

void TextSelector::OnPointerUp(const Ref<PointerEvent>& event) {
    isPointerDown = false;
    if (const Ref<Button> button = bgButton)
        button->OnPointerUp(event);
}

void TextSelector::OnPointerExit(const Ref<PointerEvent>& event) {
    // Leaving the text ends the press: with a threshold of 0.5, a pointer that slides off after
    // 0.3 seconds selects nothing, even if it stays down.
    isPointerDown = false;
    if (const Ref<Button> button = bgButton)
        if (auto* hover = dynamic_cast<HoverHandler*>(button.get()))
            hover->OnPointerExit(event);
}

void TextSelector::OnPointerClick(const Ref<PointerEvent>& event) {
    if (const Ref<Button> button = bgButton)
        button->OnPointerClick(event);
}

void TextSelector::Update() {
    // Fires while the pointer is still down: with 0.5, a press begun at 10.0 enables the field in
    // the first frame after 10.5.
    if (isPointerDown && !longPressTriggered && Time::unscaledTime() - timePressStarted > durationThreshold)
        ActiveInputField(true);
}

void TextSelector::UndoEdit(std::string edited) {
    const Ref<InputField> shown = field;
    const Ref<Text> text = textcon;
    // What was typed is ignored and the text's own content is put back, which keeps the field
    // read-only in effect.
    if (shown && text)
        shown->setText(text->text());
}

void TextSelector::EndEdit(std::string text) {
    // The text itself is left alone. The next press clears `longPressTriggered`, so the field can
    // be enabled again.
    if (const Ref<InputField> shown = field)
        shown->setEnabled(false);
}

} // namespace Vesk
