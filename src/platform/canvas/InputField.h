#pragma once

#include "platform/canvas/Control.h"
#include "platform/canvas/Text.h"

namespace Vesk {

class InputFieldCaret;

/// A line or a box of text that the player types into. A press focuses it and puts the caret under the finger, a drag
/// selects, and while it has the focus it takes the keyboard: text, Backspace, Delete, the arrows with and without
/// Shift (up and down go to the start and the end of a single line), Home, End, Return, Escape, and Control with A, C,
/// X and V. Positions count code points from the start.
class SCRIPT_CLASS("Stage.UI") InputField : public Control, public ClickHandler, public DragHandler {
public:
    /// What it lets the player type, and whether it shows the text or stars.
    enum class SCRIPT_CLASS() ContentType {
        Standard,
        IntegerNumber, ///< Digits, after an optional leading minus.
        DecimalNumber, ///< The same with one point.
        Alphanumeric,  ///< Latin letters and digits.
        Name,          ///< Letters of any script, spaces and apostrophes.
        EmailAddress,  ///< Latin letters, digits, one "@" and the signs that addresses allow.
        Password,      ///< Anything, shown as stars.
        Pin,           ///< Digits, shown as stars.
    };
    enum class SCRIPT_CLASS() LineType {
        SingleLine,       ///< Return ends the edit, and new lines are taken out of what is pasted or set.
        MultiLineSubmit,  ///< Lines wrap, and Return ends the edit.
        MultiLineNewline, ///< Return starts a new line.
    };

    /// Shows the text; the caret and the selection are drawn over its rectangle.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    /// The most code points that it holds; 0 for no limit.
    int characterLimit = 0;
    /// Times the caret blinks a second; 0 keeps it on.
    float caretBlinkRate = 0.85f;
    /// In canvas units.
    float caretWidth = 1;
    Color caretColor{0.2f, 0.2f, 0.2f};
    Color selectionColor{0.66f, 0.81f, 1, 0.75f};
    /// Lets the player focus, move the caret, select and copy, but not change the text.
    bool readOnly = false;

    /// Told of each change of the text, by the player or by `text`, with the new text.
    Multicast<void(std::string)> onValueChanged;
    /// Told when the field loses the focus, with its text.
    Multicast<void(std::string)> onEndEdit;

    /// Setting it keeps what the content type and the limit allow, and tells `onValueChanged` of a change.
    PROPERTY const std::string& text() const { return _text; }
    PROPERTY void setText(const std::string& text) { Assign(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Assign(text, false); }

    PROPERTY bool isFocused() const { return _isFocused; }
    PROPERTY bool multiLine() const { return lineType != LineType::SingleLine; }

    /// Setting the caret also ends the selection there. Positions are kept within the text.
    PROPERTY int caretPosition() const { return _focus; }
    PROPERTY void setCaretPosition(int position);
    PROPERTY int selectionAnchorPosition() const { return _anchor; }
    PROPERTY void setSelectionAnchorPosition(int position);
    PROPERTY int selectionFocusPosition() const { return _focus; }
    PROPERTY void setSelectionFocusPosition(int position);
    /// What lies between the anchor and the focus.
    PROPERTY std::string selectedText() const;

    /// Takes the focus, with the caret at the end, and makes its object the selected one. Nothing while it is
    /// disabled, locked or without a text component.
    void ActivateInputField();
    /// Lets go of the focus and tells `onEndEdit`.
    void DeactivateInputField();
    void SelectAll();
    /// Moves the caret to the start or the end, and with `shift` extends the selection there.
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);

    /// The position nearest to a point in the text component's own space.
    int PositionAt(Vector2 localPoint);

    /// Whether the caret shows in this frame, as it blinks.
    PROPERTY bool isCaretVisible() const;
    /// The child that draws the caret and the selection, once the field has been shown.
    PROPERTY Ref<InputFieldCaret> caret() const { return _caret ? _caret : nullptr; }

    /// The caret or the selection, in the space of `into`.
    NO_SCRIPT void AddCaretMesh(UIMesh& mesh, const Transform& into);
    /// Differs whenever the caret's mesh would.
    NO_SCRIPT uint64_t caretVersion() const;

    NO_SCRIPT void OnPointerDown(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnPointerClick(const Ref<PointerEvent>& event) override {}
    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override { OnDrag(event); }
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnSelect() override { ActivateInputField(); }
    NO_SCRIPT void OnDeselect() override { DeactivateInputField(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Assign(std::string_view text, bool notify);
    /// Keeps what the content type allows of `inserted` at `at`, given the text around it.
    std::u32string Allowed(const std::u32string& around, size_t at, std::u32string_view inserted) const;
    bool Allows(const std::u32string& text, size_t at, char32_t character) const;
    /// Replaces the selection by the text and tells `onValueChanged`, then shows the result.
    void ReplaceSelection(std::u32string_view inserted);
    void Commit(std::u32string text, int caret, bool notify);
    void HandleKeys();
    void MoveCaret(int position, bool extend);
    int PositionUnder(const Ref<PointerEvent>& event);
    /// The position that many lines below the caret, or above it for a negative count, nearest to its x.
    int PositionOnLine(int lines);
    void ShowText();
    void EnsureCaret();
    void RestartBlink();

    /// What the text component shows: the text, or as many stars.
    std::string Shown() const;
    /// The layout of the shown text, with `extra` after it, in the text component's pixels.
    const TextLayout& LayOut(std::string_view extra = {});
    /// The caret's place at a position: its x and its line's top and height, in pixels.
    struct CaretPlace {
        float x = 0;
        float top = 0;
        float height = 0;
    };
    CaretPlace PlaceOf(int position);

    STORED std::string _text;
    int _anchor = 0;
    int _focus = 0;
    bool _isFocused = false;
    /// The text when the focus came, which Escape brings back.
    std::string _textBeforeEdit;
    float _blinkStart = 0;
    uint64_t _version = 0;
    Ref<InputFieldCaret> _caret;
    const Ref<TextLayout> _layout = New<TextLayout>();
};

} // namespace Vesk
