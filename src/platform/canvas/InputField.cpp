/*
 * Edits a UTF-8 text through two positions, an anchor and a focus, that count code points and
 * enclose the selection. Focus comes from a press, a selection event or a call; from then on
 * `Update` turns typed characters and keys into edits and caret moves. Edits and texts set from
 * code end in `Commit`, which stores the text, tells the handlers and then has `ShowText` update
 * the label and the placeholder. Caret places and pointer positions come from a private layout of
 * the shown text, and `_version` counts the changes that can alter the caret's mesh.
 */
#include "platform/canvas/InputField.h"

#include "platform/canvas/EventSystem.h"
#include "platform/canvas/InputFieldCaret.h"
#include "platform/canvas/RectGeometry.h"
#include "platform/device/Clipboard.h"
#include "platform/device/Time.h"
#include "platform/object/Text.h"

#include <cmath>

namespace Vesk {
namespace {

constexpr std::string_view CaretSuffix = " Input Caret";
constexpr std::u32string_view EmailSigns = U"!#$%&'*+-/=?^_`{|}~.";

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool IsLatinLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int Count(const std::u32string& text) {
    return static_cast<int>(text.size());
}

} // namespace

void InputField::setCaretPosition(int position) {
    MoveCaret(position, false);
}

// Moves only this end of the selection, so unlike `MoveCaret` it leaves the focus and the blink
// alone.
void InputField::setSelectionAnchorPosition(int position) {
    _anchor = std::clamp(position, 0, Count(DecodeUtf8(_text)));
    ++_version;
}

void InputField::setSelectionFocusPosition(int position) {
    MoveCaret(position, true);
}

// The two ends may lie either way round: an anchor of 5 and a focus of 2 give the characters 2 to
// 4.
std::string InputField::selectedText() const {
    const std::u32string text = DecodeUtf8(_text);
    const int from = std::clamp(std::min(_anchor, _focus), 0, Count(text));
    const int to = std::clamp(std::max(_anchor, _focus), 0, Count(text));
    return EncodeUtf8(std::u32string_view(text).substr(from, to - from));
}

// A second call during an edit returns at once, so the caret stays put and `_textBeforeEdit` keeps
// the text that Escape needs.
void InputField::ActivateInputField() {
    if (_isFocused || !isActiveAndEnabled() || !IsInteractable() || !textComponent)
        return;
    _isFocused = true;
    _textBeforeEdit = _text;
    EnsureCaret();
    MoveCaret(Count(DecodeUtf8(_text)), false);
    // Selecting the object comes back here through OnSelect, which the flag above turns away.
    if (const Ref<EventSystem> events = EventSystem::current(); events && events->selected().get() != &owner())
        events->setSelected(&owner());
}

void InputField::DeactivateInputField() {
    if (!_isFocused)
        return;
    // Cleared before the handlers run, so that a handler that ends the edit again finds nothing to
    // do and `onEndEdit` is told once.
    _isFocused = false;
    ++_version;
    // Holds a reference to the field while the handlers run, as they may drop the last other one.
    const Ref self(this);
    onEndEdit(_text);
}

void InputField::SelectAll() {
    _anchor = 0;
    MoveCaret(Count(DecodeUtf8(_text)), true);
}

void InputField::MoveTextStart(bool shift) {
    MoveCaret(0, shift);
}

void InputField::MoveTextEnd(bool shift) {
    MoveCaret(Count(DecodeUtf8(_text)), shift);
}

int InputField::PositionAt(Vector2 localPoint) {
    if (!textComponent)
        return 0;
    // The layout works in pixels, with y growing upwards, so a line's bottom is its top less its
    // height.
    const Vector2 point = localPoint * textComponent->pixelsPerUnit();
    const std::u32string shown = DecodeUtf8(Shown());
    const TextLayout& layout = LayOut();
    const std::vector<TextCharacter>& characters = layout.characters();
    const std::vector<TextLine>& lines = layout.lines();
    if (characters.empty() || lines.empty())
        return 0;

    // The first line whose bottom lies below the point, else the last one.
    size_t line = lines.size() - 1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (point.y >= lines[i].top - lines[i].height) {
            line = i;
            break;
        }
    const size_t first = std::min<size_t>(lines[line].firstCharacter, characters.size());
    // The line ends where the next one starts. In "ab\ncd" the first line covers 0 to 3, and the
    // step back over the new line below makes 2 its last caret position.
    size_t end = line + 1 < lines.size() ? std::min<size_t>(lines[line + 1].firstCharacter, characters.size())
                                         : characters.size();
    // A caret never goes behind the line's own new line.
    if (end > first && end <= shown.size() && shown[end - 1] == '\n')
        --end;
    // Each character is split at its middle: with x 10 and width 8, a point at 13 gives the
    // position before it and one at 15 a position after it.
    for (size_t i = first; i < end; ++i)
        if (point.x < characters[i].cursor.x + characters[i].width / 2)
            return static_cast<int>(i);
    return static_cast<int>(end);
}

bool InputField::isCaretVisible() const {
    if (!_isFocused)
        return false;
    if (caretBlinkRate <= 0)
        return true;
    // Counts blinks since the last restart; the caret shows in the first half of each. At a rate
    // of 0.5 it is on for one second and off for the next.
    const float phase = (Time::unscaledTime() - _blinkStart) * caretBlinkRate;
    return phase - std::floor(phase) < 0.5f;
}

void InputField::AddCaretMesh(UIMesh& mesh, const Transform& into) {
    if (!_isFocused || !textComponent)
        return;
    const Ref<Text> label = textComponent;
    const float pixels = label->pixelsPerUnit();
    const Ref<Transform> labelSpace = label->transform();
    // Takes pixels of the label's layout, divides them into the label's own units and goes through
    // world space into the space of the target, so the two objects may be placed differently.
    const auto addQuad = [&](float left, float right, float bottom, float top, Color32 color) {
        std::array<UIVertex, 4> corners;
        const Vector2 points[] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
        for (size_t i = 0; i < 4; ++i) {
            corners[i].position = into.InverseTransformPoint(labelSpace->TransformPoint((points[i] / pixels).WithZ()));
            corners[i].color = color;
        }
        mesh.AddQuad(corners);
    };

    // Only the bare caret blinks; a selection is drawn for as long as the field has the focus.
    if (_anchor == _focus) {
        if (!isCaretVisible())
            return;
        const CaretPlace place = PlaceOf(_focus);
        // The width is in canvas units and `addQuad` divides by the pixel scale, hence the
        // multiplication.
        addQuad(place.x, place.x + caretWidth * pixels, place.top - place.height, place.top, caretColor);
        return;
    }

    // One band over each line's selected characters.
    const TextLayout& layout = LayOut();
    const std::vector<TextCharacter>& characters = layout.characters();
    const std::vector<TextLine>& lines = layout.lines();
    const size_t lower = std::min<size_t>(std::min(_anchor, _focus), characters.size());
    const size_t to = std::min<size_t>(std::max(_anchor, _focus), characters.size());
    for (size_t line = 0; line < lines.size(); ++line) {
        const size_t first = std::max<size_t>(lines[line].firstCharacter, lower);
        // A selection from 1 to 4 in "ab\ncd" gives the bands 1 to 3 and 3 to 4. Lines outside it
        // end up with `first` at or past `end` and are skipped, which also keeps `end - 1` from
        // running below zero.
        const size_t end = std::min<size_t>(line + 1 < lines.size() ? lines[line + 1].firstCharacter : to, to);
        if (first >= end)
            continue;
        const float left = characters[first].cursor.x;
        const float right = characters[end - 1].cursor.x + characters[end - 1].width;
        addQuad(left, right, lines[line].top - lines[line].height, lines[line].top, selectionColor);
    }
}

uint64_t InputField::caretVersion() const {
    const uint64_t label = textComponent ? textComponent->meshVersion() : 0;
    // The blink takes the lowest bit, so version 5 counts as 11 with the caret visible and 10
    // without. The label's mesh version is added because a new label mesh can move the caret
    // without an edit.
    return (_version * 2 + (isCaretVisible() ? 1 : 0)) * 1000003 + label;
}

void InputField::OnPointerDown(const Ref<PointerEvent>& event) {
    Control::OnPointerDown(event);
    // A field that is still the selected object after its edit ended gets no new selection, so the press focuses it.
    ActivateInputField();
    // Has to follow the activation, which puts the caret at the end. With Shift the anchor stays
    // and the selection reaches to the press.
    if (_isFocused && event)
        MoveCaret(PositionUnder(event), Input::GetKey(Key::Shift));
}

void InputField::OnDrag(const Ref<PointerEvent>& event) {
    if (_isFocused && event)
        MoveCaret(PositionUnder(event), true);
}

void InputField::OnEnable() {
    Control::OnEnable();
    ShowText();
}

// The edit ends first, so `onEndEdit` is told before the base class handles the disabling.
void InputField::OnDisable() {
    DeactivateInputField();
    Control::OnDisable();
}

void InputField::Update() {
    if (!_isFocused)
        return;
    // The handlers called from here may release the field, which is still used afterwards.
    const Ref self(this);
    if (!IsInteractable() || !textComponent)
        return DeactivateInputField();
    if (const std::string& typed = Input::inputString(); !typed.empty())
        ReplaceSelection(DecodeUtf8(typed));
    // Asked again because a handler of the typed text may have ended the edit.
    if (_isFocused)
        HandleKeys();
}

// Tries in each frame, so a text component assigned late still gets its caret; once there is one,
// the call returns at once.
void InputField::LateUpdate() {
    Control::LateUpdate();
    EnsureCaret();
}

void InputField::Assign(std::string_view text, bool notify) {
    if (text == _text)
        return;
    // Filters the whole text as if it were typed into an empty field: "1.2.3" becomes "1.23" for a
    // decimal number. `Commit` compares again, so a text that filters down to the present one is
    // not reported.
    const std::u32string kept = Allowed({}, 0, DecodeUtf8(text));
    Commit(kept, std::min(_focus, Count(kept)), notify);
}

// Works on a copy that grows with each accepted character, so later ones are checked against
// earlier ones. With a limit of 5 and "abc" around, "xyz" yields "xy"; refused characters use up
// no room.
std::u32string InputField::Allowed(const std::u32string& around, size_t at, std::u32string_view inserted) const {
    std::u32string text = around;
    std::u32string kept;
    for (const char32_t character : inserted) {
        if (characterLimit > 0 && Count(text) >= characterLimit)
            break;
        if (!Allows(text, at, character))
            continue;
        text.insert(text.begin() + static_cast<ptrdiff_t>(at++), character);
        kept += character;
    }
    return kept;
}

bool InputField::Allows(const std::u32string& text, size_t at, char32_t c) const {
    // Comes before the test for control characters, which would refuse a new line too.
    if (c == '\n')
        return lineType == LineType::MultiLineNewline &&
               (contentType == ContentType::Standard || contentType == ContentType::Password);
    if (c < ' ' || c == 0x7f)
        return false;
    // Nothing may go in front of a leading minus: "3" at position 0 of "-5" is refused, while "-"
    // at position 0 of "5" is taken.
    const bool afterSign = at == 0 && !text.empty() && text.front() == '-';
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber:
        if (afterSign)
            return false;
        if (c == '-')
            return at == 0;
        if (c == '.')
            return contentType == ContentType::DecimalNumber && text.find('.') == std::u32string::npos;
        return IsDigit(c);
    case ContentType::Pin:
        return IsDigit(c);
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsLatinLetter(c);
    case ContentType::Name:
        return IsLatinLetter(c) || c > 0x7f || c == ' ' || c == '\'';
    case ContentType::EmailAddress:
        if (c == '@')
            return text.find('@') == std::u32string::npos;
        return IsDigit(c) || IsLatinLetter(c) || EmailSigns.find(c) != std::u32string_view::npos;
    }
    return false;
}

void InputField::ReplaceSelection(std::u32string_view inserted) {
    if (readOnly)
        return;
    std::u32string text = DecodeUtf8(_text);
    const int from = std::clamp(std::min(_anchor, _focus), 0, Count(text));
    const int to = std::clamp(std::max(_anchor, _focus), 0, Count(text));
    // The selection goes before the filter runs, so its room counts as free. With a limit of 3 and
    // "b" selected in "abc", typing "xy" gives "axc" with the caret at 2. An empty insertion just
    // deletes.
    text.erase(from, to - from);
    const std::u32string kept = Allowed(text, from, inserted);
    text.insert(from, kept);
    Commit(std::move(text), from + Count(kept), true);
}

void InputField::Commit(std::u32string text, int caret, bool notify) {
    std::string encoded = EncodeUtf8(text);
    const bool changed = encoded != _text;
    _text = std::move(encoded);
    // Text and caret are both up to date before the handlers run. The caret collapses even if the
    // text stayed the same.
    _anchor = _focus = std::clamp(caret, 0, Count(text));
    ++_version;
    RestartBlink();
    // The handler sees the label as it was, and may set the text again; what is shown is what it leaves, also when it
    // raises, as a broken script's may at every key.
    if (changed && notify) {
        const Ref self(this);
        try {
            onValueChanged(_text);
        } catch (...) {
            ShowText();
            throw;
        }
    }
    ShowText();
}

void InputField::HandleKeys() {
    const bool shift = Input::GetKey(Key::Shift);
    const int lower = std::min(_anchor, _focus);
    const int upper = std::max(_anchor, _focus);
    const bool hasSelection = lower != upper;
    if (Input::GetKey(Key::Control)) {
        // Starred text must not reach the clipboard. Cutting is refused as well, since it would
        // delete without a copy; pasting still works.
        const bool hidden = contentType == ContentType::Password || contentType == ContentType::Pin;
        if (Input::GetKeyDown(Key::A))
            SelectAll();
        // Copies before the cut below, which empties the selection. In a read-only field a cut
        // therefore only copies.
        if ((Input::GetKeyDown(Key::C) || Input::GetKeyDown(Key::X)) && hasSelection && !hidden)
            Clipboard::setText(selectedText());
        if (Input::GetKeyDown(Key::X) && hasSelection && !hidden)
            ReplaceSelection({});
        if (Input::GetKeyDown(Key::V))
            ReplaceSelection(DecodeUtf8(Clipboard::text()));
    }
    // Without a selection the character before the caret becomes one: a caret at 3 removes 2 to 3,
    // and one at 0 removes nothing. The read-only test stands here because the anchor would
    // otherwise move although nothing is deleted.
    if (Input::GetKeyDown(Key::Backspace) && !readOnly) {
        if (!hasSelection && _focus > 0)
            _anchor = _focus - 1;
        ReplaceSelection({});
    }
    if (Input::GetKeyDown(Key::Delete) && !readOnly) {
        // May point past the end; `ReplaceSelection` clamps it, so Delete at the end removes
        // nothing.
        if (!hasSelection)
            _anchor = _focus + 1;
        ReplaceSelection({});
    }
    // Without Shift an arrow collapses a selection to its edge: from 2 to 5, Left goes to 2 and
    // Right to 5. `MoveCaret` clamps a step beyond either end.
    if (Input::GetKeyDown(Key::Left))
        MoveCaret(hasSelection && !shift ? lower : _focus - 1, shift);
    if (Input::GetKeyDown(Key::Right))
        MoveCaret(hasSelection && !shift ? upper : _focus + 1, shift);
    if (Input::GetKeyDown(Key::Up))
        MoveCaret(multiLine() ? PositionOnLine(-1) : 0, shift);
    if (Input::GetKeyDown(Key::Down))
        MoveCaret(multiLine() ? PositionOnLine(1) : Count(DecodeUtf8(_text)), shift);
    if (Input::GetKeyDown(Key::Home))
        MoveTextStart(shift);
    if (Input::GetKeyDown(Key::End))
        MoveTextEnd(shift);
    if (Input::GetKeyDown(Key::Return)) {
        // The new line passes the same filter as typed text, so a content type without new lines
        // drops it.
        if (lineType == LineType::MultiLineNewline)
            ReplaceSelection(U"\n");
        else
            return DeactivateInputField();
    }
    if (Input::GetKeyDown(Key::Escape)) {
        const std::u32string before = DecodeUtf8(_textBeforeEdit);
        // The old text comes back before the edit ends, so that `onValueChanged` hears of the
        // return first and `onEndEdit` follows.
        Commit(before, Count(before), true);
        DeactivateInputField();
    }
}

void InputField::MoveCaret(int position, bool extend) {
    _focus = std::clamp(position, 0, Count(DecodeUtf8(_text)));
    if (!extend)
        _anchor = _focus;
    ++_version;
    // A caret that just moved starts a new blink and is visible at once.
    RestartBlink();
}

int InputField::PositionOnLine(int lines) {
    const CaretPlace place = PlaceOf(_focus);
    // Aims at the middle of the target line, taking it to be as high as this one. With top -20 and
    // height 20, one line down gives -50 and one up gives -10. Beyond the first or last line
    // `PositionAt` settles on that line.
    const float y = place.top - place.height * (0.5f + static_cast<float>(lines));
    return PositionAt(Vector2(place.x, y) / textComponent->pixelsPerUnit());
}

int InputField::PositionUnder(const Ref<PointerEvent>& event) {
    Vector2 point;
    // If the point cannot be found, the present focus is returned and the caret stays where it is.
    if (!textComponent ||
        !RectGeometry::ScreenToLocal(textComponent->rectTransform(), event->position, event->pressHit.camera, point))
        return _focus;
    return PositionAt(point);
}

// Clamps the positions once more, as the text may have changed without them, for instance when it
// was stored with the object.
void InputField::ShowText() {
    const int count = Count(DecodeUtf8(_text));
    _anchor = std::clamp(_anchor, 0, count);
    _focus = std::clamp(_focus, 0, count);
    ++_version;
    if (const Ref<Text> label = textComponent)
        label->setText(Shown());
    if (const Ref<Graphic> hint = placeholder; hint && hint->enabled() != _text.empty())
        hint->setEnabled(_text.empty());
}

void InputField::EnsureCaret() {
    if (_caret || !textComponent)
        return;
    // Looks for the child by name first, so an existing caret object is taken over instead of
    // getting a twin.
    const std::string name = owner().name() + std::string(CaretSuffix);
    if (const Ref<Transform> found = transform()->Find(name)) {
        _caret = found->GetComponent<InputFieldCaret>();
        if (_caret)
            return void(_caret->field = this);
    }

    const Ref<SceneObject> object = SceneObject::Create(name);
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetParent(transform(), false);
    // Anchors at both corners and no extra size stretch the caret's rectangle over the whole
    // field, also when that is resized.
    rect->setAnchorMin({});
    rect->setAnchorMax(Vector2::one());
    rect->setSizeDelta({});
    object->setLayer(owner().layer());
    // Behind the text, so that a selection does not cover its letters.
    if (const Ref<Transform> label = textComponent->transform(); label->parent() == transform())
        rect->SetSiblingIndex(label->GetSiblingIndex());
    _caret = object->AddComponent<InputFieldCaret>();
    _caret->field = this;
}

void InputField::RestartBlink() {
    _blinkStart = Time::unscaledTime();
}

std::string InputField::Shown() const {
    if (contentType != ContentType::Password && contentType != ContentType::Pin)
        return _text;
    // One star for each code point, not each byte, keeps positions in the text and in the layout
    // equal: "né" has three bytes and gives two stars.
    return std::string(DecodeUtf8(_text).size(), '*');
}

// Refills the one shared layout, so a reference from an earlier call shows the new content after
// the next. Needs a text component.
const TextLayout& InputField::LayOut(std::string_view extra) {
    const Ref<Text> label = textComponent;
    std::string shown = Shown();
    shown += extra;
    _layout->Populate(shown, label->GetSettings(label->rectTransform()->rect().size()));
    return *_layout;
}

InputField::CaretPlace InputField::PlaceOf(int position) {
    const std::u32string shown = DecodeUtf8(Shown());
    const TextLayout* layout = &LayOut();
    // Finds the last line that starts at or before the index: in "ab\ncd" index 3 belongs to the
    // second line.
    const auto lineOf = [&](size_t index) {
        const std::vector<TextLine>& lines = layout->lines();
        size_t line = 0;
        while (line + 1 < lines.size() && static_cast<size_t>(lines[line + 1].firstCharacter) <= index)
            ++line;
        return lines.empty() ? TextLine() : lines[line];
    };
    const size_t at = static_cast<size_t>(std::max(position, 0));
    size_t count = layout->characters().size();
    if (at < count) {
        const TextCharacter& character = layout->characters()[at];
        return {character.cursor.x, character.cursor.y, lineOf(at).height};
    }
    // Behind the last character the caret stands at its right edge, unless a closing new line has
    // already moved it down a line.
    if (count > 0 && (count < shown.size() || shown.back() != '\n')) {
        const TextCharacter& last = layout->characters()[count - 1];
        return {last.cursor.x + last.width, last.cursor.y, lineOf(count - 1).height};
    }
    // After a new line or in an empty field, a space laid out behind the text shows where the next letter goes.
    layout = &LayOut(" ");
    // Counted again because the layout was refilled. For "ab\n" and position 3 there are now four
    // characters, and the added space at index 3 marks the start of the second line.
    count = layout->characters().size();
    if (count == 0)
        return {};
    const size_t index = std::min(at, count - 1);
    const TextCharacter& character = layout->characters()[index];
    return {character.cursor.x, character.cursor.y, lineOf(index).height};
}

} // namespace Vesk
