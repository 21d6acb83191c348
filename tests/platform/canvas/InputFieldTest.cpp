/*
 * Drives an InputField through simulated taps, keys and typed text, and checks its text, caret,
 * selection, label and events. The fixture builds a 300 by 40 field with a label and records the
 * values passed to onValueChanged and onEndEdit. Press, PressWith and Type step frames after
 * feeding input, since the field handles it as frames run. A test usually taps first, because
 * without focus the field ignores keys and text.
 */
#include "platform/canvas/InputField.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/InputFieldCaret.h"
#include "platform/device/Clipboard.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

// Holds the key for a step of frames and then releases it for another, so the field sees one full
// press and a later press of the same key counts as new.
void Press(Key key) {
    InputFeed::SetKey(key, true);
    StepFrames();
    InputFeed::SetKey(key, false);
    StepFrames();
}

// The held key goes down before the other and comes up after it, so the modifier is active for the
// whole press.
void PressWith(Key held, Key key) {
    InputFeed::SetKey(held, true);
    Press(key);
    InputFeed::SetKey(held, false);
    StepFrames();
}

void Type(std::string text) {
    InputFeed::TypeText(std::move(text));
    StepFrames();
}

// Builds the scene before each test. The handlers capture this and write to the fixture's vectors,
// which is why the destructor has to clear them.
class InputFieldTest : public testing::Test {
protected:
    InputFieldTest() {
        AddElement<Image>(root, "Field", {0, 0, 300, 40});
        fieldObject = root->transform()->Find("Field")->sceneObject();
        label = AddElement<Text>(fieldObject, "Text", {0, 0, 300, 40});
        label->setFontSize(20);
        label->setAlignment(TextAnchor::MiddleLeft);
        field = fieldObject->AddComponent<InputField>();
        field->textComponent = label;
        field->onValueChanged += [this](std::string text) { changes.push_back(text); };
        field->onEndEdit += [this](std::string text) { ends.push_back(text); };
        // Lets the new component start and the label get its first layout before a test sends
        // input.
        StepFrames();
    }
    // The scene outlives the fixture, and its end would end the edit.
    ~InputFieldTest() override {
        field->onValueChanged.Clear();
        field->onEndEdit.Clear();
    }

    /// The screen point at the left edge of the character, halfway down its line.
    Vector2 LeftOf(int index) const {
        const TextCharacter& character = label->layout()->characters().at(index);
        // Cursor positions count from the middle of the 300 unit wide label, so 150 shifts them to
        // screen x. The extra 1 puts the point just inside the character, clear of the edge it
        // shares with the one before. The index must exist in the current layout, as at() throws
        // otherwise.
        return {150 + character.cursor.x + 1, 20};
    }

    const Ref<SceneObject> root = MakeCanvas();
    Ref<SceneObject> fieldObject;
    Ref<Text> label;
    Ref<InputField> field;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, ItTypesAtTheCaretEditsWithKeysAndEndsOnReturn) {
    field->setText("hello");
    // A tap at x 290 is far to the right of the short text, which puts the caret at its end. Other
    // tests use the same point to gain focus.
    Tap({290, 20});
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::current()->selected(), fieldObject);
    EXPECT_EQ(field->caretPosition(), 5);

    Type(" 世界");
    EXPECT_EQ(label->text(), "hello 世界");
    EXPECT_EQ(field->caretPosition(), 8) << "positions count code points, not bytes";
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "hello 世");

    Press(Key::Home);
    PressWith(Key::Shift, Key::Right);
    PressWith(Key::Shift, Key::Right);
    EXPECT_EQ(field->selectedText(), "he");
    PressWith(Key::Control, Key::C);
    EXPECT_EQ(Clipboard::text(), "he");
    // The caret is now after the J, at 1. Pasting the two copied letters there moves it to 3, and
    // Delete then removes the second l of "Jhello" that follows it.
    Type("J");
    EXPECT_EQ(field->text(), "Jllo 世") << "typing replaces the selection";
    PressWith(Key::Control, Key::V);
    EXPECT_EQ(field->text(), "Jhello 世");
    EXPECT_EQ(field->caretPosition(), 3);
    Press(Key::Delete);
    EXPECT_EQ(field->text(), "Jhelo 世");

    Press(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_THAT(ends, ElementsAre("Jhelo 世"));
    // One entry for each change of the text, the one made by setText included. Caret moves,
    // selecting and copying add none.
    EXPECT_THAT(changes, ElementsAre("hello", "hello 世界", "hello 世", "Jllo 世", "Jhello 世", "Jhelo 世"));
    Type("zz");
    EXPECT_EQ(field->text(), "Jhelo 世") << "without the focus it takes no text";
}

// A change handler that raised, as a broken script's does at every key, left the label as it was: the field took the
// text and showed none of it.
TEST_F(InputFieldTest, AChangeHandlerThatRaisesLeavesTheFieldShowingWhatItHolds) {
    // Added after the fixture's recording handler, and raises at every change.
    field->onValueChanged += [](std::string) { throw Error("a broken check"); };
    Tap({290, 20});
    ASSERT_TRUE(field->isFocused());
    const LogCapture log;
    Type("ab");
    Type("c");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(label->text(), "abc");
    // One error for each call of Type: the two letters of "ab" arrive as a single change.
    EXPECT_EQ(log.Count("a broken check"), 2);
}

// Runs given texts through setText and then checks that typing follows the same rules. A limit of
// 0 means no limit, and a limit counts characters rather than bytes, as the case with three
// Chinese characters shows.
TEST_F(InputFieldTest, TheContentTypeAndTheLimitDecideWhatIsKept) {
    using enum InputField::ContentType;
    using enum InputField::LineType;
    struct Case {
        InputField::ContentType type;
        InputField::LineType lines;
        int limit;
        std::string given;
        std::string kept;
    };
    for (const Case& test : {
             // A minus sign is kept only at the front, so the second one goes along with the
             // letter. In the same way the next case keeps the first decimal point, and the e-mail
             // case the first @.
             Case{IntegerNumber, SingleLine, 0, "-12-3a", "-123"},
             Case{DecimalNumber, SingleLine, 0, "1.2.3", "1.23"},
             Case{Alphanumeric, SingleLine, 0, "ab_c9!é", "abc9"},
             Case{Name, SingleLine, 0, "Al1 d'Été", "Al d'Été"},
             Case{EmailAddress, SingleLine, 0, "a@b@c.d", "a@bc.d"},
             Case{Pin, SingleLine, 0, "12ab3", "123"},
             Case{Standard, SingleLine, 3, "你好世界", "你好世"},
             Case{Standard, SingleLine, 0, "a\nb\tc", "abc"},
             Case{Standard, MultiLineNewline, 0, "a\nb", "a\nb"},
         }) {
        // Emptied before the rules change, so that no text of the previous case is left to be
        // judged by the new ones.
        field->setText("");
        field->contentType = test.type;
        field->lineType = test.lines;
        field->characterLimit = test.limit;
        field->setText(test.given);
        EXPECT_EQ(field->text(), test.kept) << test.given;
    }

    field->setText("");
    field->contentType = Pin;
    field->characterLimit = 4;
    Tap({290, 20});
    // The x is refused and uses up no room: 1, 2, 3 and 4 fill the limit and the 5 is dropped. The
    // label shows a star for each digit while text() keeps the digits.
    Type("12x345");
    EXPECT_EQ(field->text(), "1234") << "typing is held to the same rules";
    EXPECT_EQ(label->text(), "****");
}

TEST_F(InputFieldTest, APressPutsTheCaretUnderTheFingerAndADragSelects) {
    field->setText("abcdef");
    // LeftOf reads the label's layout, which has to hold the new text first.
    StepFrames();
    Tap(LeftOf(3));
    EXPECT_EQ(field->caretPosition(), 3);

    InputFeed::Press(0, LeftOf(1));
    StepFrames(2);
    // Past the last letter, so the focus end of the selection goes to 6 while the anchor stays at
    // 1, where the press was.
    InputFeed::Move(0, {295, 20});
    StepFrames(2);
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_EQ(field->selectionAnchorPosition(), 1);
    EXPECT_EQ(field->selectionFocusPosition(), 6);
    EXPECT_EQ(field->selectedText(), "bcdef");
}

TEST_F(InputFieldTest, InAMultiLineFieldReturnBreaksTheLineAndTheArrowsMoveBetweenLines) {
    field->lineType = InputField::LineType::MultiLineNewline;
    label->setVerticalOverflow(VerticalOverflow::Overflow);
    field->setText("abcd");
    Tap({290, 20});
    field->setCaretPosition(2);
    // Splits the text at 2, and the caret goes behind the break to 3, the start of the second
    // line. Right then moves it past the c to 4, which is one letter in, and one letter into the
    // first line is position 1.
    Press(Key::Return);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "ab\ncd");
    Press(Key::Right);
    EXPECT_EQ(field->caretPosition(), 4);
    Press(Key::Up);
    EXPECT_EQ(field->caretPosition(), 1) << "the same x on the line above";
    Press(Key::Down);
    EXPECT_EQ(field->caretPosition(), 4);
    Press(Key::Up);
    Press(Key::Up);
    EXPECT_EQ(field->caretPosition(), 1) << "the first line has none above it";
}

TEST_F(InputFieldTest, TheCaretBlinksAndTheSelectionIsDrawnBehindTheText) {
    field->setText("abc");
    Tap({290, 20});
    const Ref<InputFieldCaret> caret = field->caret();
    ASSERT_TRUE(caret);
    EXPECT_EQ(caret->sceneObject()->name(), "Field Input Caret");
    // Siblings are drawn in order, so the lower index puts the caret and the selection band behind
    // the letters.
    EXPECT_LT(caret->transform()->GetSiblingIndex(), label->transform()->GetSiblingIndex());
    EXPECT_EQ(caret->mesh().vertices.size(), 4u);

    // At 0.85 blinks a second the caret is off from about 0.59 s to 1.18 s after the last change.
    StepFrames(45);
    EXPECT_FALSE(field->isCaretVisible());
    EXPECT_TRUE(caret->mesh().vertices.empty());

    field->SelectAll();
    StepFrames();
    // The selection shows although the caret was in its dark phase. It is a single quad, and
    // vertices 0 and 2 are opposite corners, so their distance in x is the width of the band.
    ASSERT_EQ(caret->mesh().vertices.size(), 4u);
    EXPECT_EQ(caret->mesh().vertices[0].color, Color32(field->selectionColor));
    const float width = caret->mesh().vertices[2].position.x - caret->mesh().vertices[0].position.x;
    EXPECT_NEAR(width, label->preferredWidth(), 2) << "the band covers the three letters";

    field->DeactivateInputField();
    StepFrames();
    EXPECT_TRUE(caret->mesh().vertices.empty());
}

TEST_F(InputFieldTest, EscapeBringsBackTheTextAndAReadOnlyFieldOnlyCopies) {
    field->setText("keep");
    Tap({290, 20});
    Type("xyz");
    Press(Key::Escape);
    EXPECT_EQ(field->text(), "keep");
    // The text is put back before the edit ends, so the handler hears "keep" and not "keepxyz".
    EXPECT_THAT(ends, ElementsAre("keep"));

    field->readOnly = true;
    Tap({290, 20});
    Type("xyz");
    Press(Key::Backspace);
    field->SelectAll();
    // Cut in a read-only field still fills the clipboard but leaves the text alone.
    PressWith(Key::Control, Key::X);
    EXPECT_EQ(field->text(), "keep");
    EXPECT_EQ(Clipboard::text(), "keep");
}

TEST_F(InputFieldTest, ADisabledOrLockedFieldTakesNoFocus) {
    field->interactable = false;
    Tap({290, 20});
    EXPECT_FALSE(field->isFocused());

    field->interactable = true;
    Tap({290, 20});
    ASSERT_TRUE(field->isFocused());
    // No frame is stepped before the checks, so disabling has to drop the focus and report the end
    // at once. The earlier refused tap started no edit, which is why there is just one end.
    field->setEnabled(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 1u) << "switching it off ends the edit";
}

} // namespace
} // namespace Vesk
