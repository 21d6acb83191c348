/*
 * Checks the helpers around text input: a selector that turns a plain text into a field for
 * copying after a long press, an extension that writes sprite tags, and a component that keeps
 * nudging an input field's caret. Input is fed through InputFeed and takes effect as StepFrames
 * advances, so each press or key is followed by frames before its result is read. ChangeText must
 * run before a long press can do anything, because it makes the field.
 */
#include "ui/text/TextSelector.h"

#include "platform/canvas/InputFieldCaret.h"
#include "platform/device/Clipboard.h"
#include "platform/device/Time.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "ui/text/SpriteTagTextExtensions.h"
#include "ui/text/testFixInputCaret.h"
#include "ui/tools/CanvasTools.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

// Frames are counted at 60 a second, so 0.4 s is 24 frames, which is too short for a long press,
// and 0.7 s is about 42, which is enough. The two frames after the release let it be handled
// before the caller looks.
void Hold(Vector2 point, float seconds) {
    InputFeed::Press(0, point);
    StepFrames(static_cast<int>(seconds * 60));
    InputFeed::Release(0);
    StepFrames(2);
}

class TextSelectorTest : public testing::Test {
protected:
    TextSelectorTest() {
        text = AddElement<Text>(root, "Line", {0, 0, 300, 40});
        text->setText("组队来刷副本");
        selector = text->sceneObject()->AddComponent<TextSelector>();
        StepFrames();
    }

    const Ref<SceneObject> root = MakeCanvas();
    Ref<Text> text;
    Ref<TextSelector> selector;
};

TEST_F(TextSelectorTest, OnlyALongPressEnablesTheFieldOncePerPress) {
    selector->ActiveInputField(true);
    EXPECT_FALSE(selector->longPressTriggered) << "before ChangeText there is no field, and nothing happens";
    Hold({150, 20}, 0.7f);

    selector->ChangeText();
    const Ref<InputField> field = selector->field;
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->enabled());
    EXPECT_EQ(field->textComponent, text);
    EXPECT_EQ(field->text(), "组队来刷副本");

    Hold({150, 20}, 0.4f);
    EXPECT_FALSE(field->enabled());
    // Pressed by hand and not through Hold, because the field has to be seen while the finger is
    // still down; 36 frames are 0.6 s.
    InputFeed::Press(0, {150, 20});
    StepFrames(36);
    EXPECT_TRUE(field->enabled());
    EXPECT_TRUE(selector->longPressTriggered);
    // The press goes on for another half second with the field switched off, so a second trigger
    // would enable it again.
    field->setEnabled(false);
    StepFrames(30);
    EXPECT_FALSE(field->enabled()) << "a press triggers only once";
    InputFeed::Release(0);
    StepFrames(2);
}

// A chat list's line is refilled with the next message: a long press showed the field with the message before it.
TEST_F(TextSelectorTest, ALongPressShowsTheTextsOwnContentAfterTheTextChanged) {
    selector->ChangeText();
    text->setText("下一条消息");
    InputFeed::Press(0, {150, 20});
    StepFrames(36);
    ASSERT_TRUE(selector->field->enabled());
    // These frames would let the field write its older content back into the text, which is why
    // both are compared.
    StepFrames(2);
    EXPECT_EQ(selector->field->text(), "下一条消息");
    EXPECT_EQ(text->text(), "下一条消息");
    InputFeed::Release(0);
    StepFrames(2);
}

TEST_F(TextSelectorTest, APressIsLongByRealTimeAtAnyTimeScale) {
    selector->ChangeText();
    // At scale 0 scaled time stands still and no press would become long; at 100 a press of 0.2 s
    // would count as 20 s.
    for (const float scale : {0.0f, 100.0f}) {
        Time::setTimeScale(scale);
        Hold({150, 20}, 0.2f);
        EXPECT_FALSE(selector->field->enabled()) << scale;
        InputFeed::Press(0, {150, 20});
        StepFrames(36);
        EXPECT_TRUE(selector->field->enabled()) << scale;
        InputFeed::Release(0);
        StepFrames(2);
        selector->field->setEnabled(false);
    }
    // The scale is global, so it is put back for the tests that follow.
    Time::setTimeScale(1);
}

TEST_F(TextSelectorTest, TheEnabledFieldSelectsAndCopiesButTypingChangesNothing) {
    selector->ChangeText();
    Hold({150, 20}, 0.7f);
    const Ref<InputField> field = selector->field;
    ASSERT_TRUE(field->enabled());

    // The long press has enabled the field but not focused it; the tap does that, and typing goes
    // to the focused field.
    Tap({150, 20});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(CanvasTools::IsFocusOnInputField());
    InputFeed::TypeText("改掉");
    StepFrames();
    EXPECT_EQ(text->text(), "组队来刷副本");
    EXPECT_EQ(field->text(), "组队来刷副本");

    field->SelectAll();
    InputFeed::SetKey(Key::Control, true);
    InputFeed::SetKey(Key::C, true);
    StepFrames(2);
    InputFeed::SetKey(Key::C, false);
    InputFeed::SetKey(Key::Control, false);
    InputFeed::SetKey(Key::Return, true);
    StepFrames(2);
    InputFeed::SetKey(Key::Return, false);
    EXPECT_EQ(Clipboard::text(), "组队来刷副本");
    EXPECT_TRUE(field->isFocused()) << "the field is multi-line, so Return is a new line, which is undone";
    EXPECT_EQ(field->text(), "组队来刷副本");

    field->DeactivateInputField();
    EXPECT_FALSE(field->enabled()) << "ending the edit disables the field";
}

TEST_F(TextSelectorTest, TheFirstChangeReplacesTheButtonAndPressesStillReachTheBackground) {
    const LogCapture log;
    text->sceneObject()->AddComponent<Button>();
    // The pressed point lies on the text and outside this rectangle, so the button can be pressed
    // only by the selector passing the press on.
    const Ref<Button> background = AddElement<Button>(root, "Background", {0, 100, 50, 50});
    int clicks = 0;
    background->onClick += [&] { ++clicks; };
    selector->bgButton = background;
    selector->ChangeText();
    EXPECT_FALSE(text->sceneObject()->GetComponent<Button>());
    EXPECT_EQ(log.Count("Add textselect and remove origin button!"), 1);

    InputFeed::Press(0, {150, 20});
    StepFrames(2);
    EXPECT_TRUE(background->isPressed());
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_FALSE(background->isPressed());
    EXPECT_EQ(clicks, 1);

    // The selector still refers to the button here, so the tap also runs its forwarding with a
    // target that is gone.
    Destroy(background);
    Tap({150, 20});
    EXPECT_FALSE(selector->bgButton) << "a destroyed button reads as none";
}

TEST(SpriteTagTextExtensionsTest, TheIdsBecomeTagsInOrder) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Text> text = AddElement<Text>(root, "Sprites");
    SpriteTagTextExtensions::SetSprites(text, {3, 10});
    EXPECT_EQ(text->text(), "<sprite=3><sprite=10>");
    SpriteTagTextExtensions::SetSprites(text, {});
    EXPECT_EQ(text->text(), "");
    EXPECT_THROW(SpriteTagTextExtensions::SetSprites(nullptr, {1}), ArgumentError);
}

TEST(testFixInputCaretTest, ItFindsTheCaretAndNudgesItFiveTimesASecond) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Text> label = AddElement<Text>(root, "Name", {0, 0, 200, 40});
    const Ref<InputField> field = label->sceneObject()->AddComponent<InputField>();
    field->textComponent = label;
    const Ref<testFixInputCaret> fix = label->sceneObject()->AddComponent<testFixInputCaret>();
    StepFrames(3);
    ASSERT_TRUE(fix->caretgo);
    EXPECT_EQ(fix->inputfield, field);
    EXPECT_EQ(fix->caretgo->sceneObject()->name(), "Name Input Caret");
    EXPECT_EQ(fix->caretgo->GetComponent<InputFieldCaret>()->material(), Graphic::defaultMaterial());

    std::vector<float> xs;
    // Twelve frames are one tick of 0.2 s, so each reading sees one more step of the cycle. The
    // steps add up to zero, so the caret returns to its place and does not drift.
    StepFrames(60);
    for (int i = 0; i < 3; ++i) {
        xs.push_back(fix->caretgo->localPosition().x);
        StepFrames(12);
    }
    EXPECT_THAT(xs, testing::ElementsAre(0, 0.5f, 0)) << "+0, +0.5, -0.5";

    fix->setEnabled(false);
    const int steps = fix->flag;
    StepFrames(60);
    EXPECT_EQ(fix->flag, steps);

    // A paused screen's field still has its caret nudged.
    Time::setTimeScale(0);
    // Enabling goes on from the stored counter. Two ticks but no third within 78 frames mean that
    // the first comes about a second after enabling, and the next 0.2 s later.
    fix->setEnabled(true);
    StepFrames(78);
    Time::setTimeScale(1);
    EXPECT_EQ(fix->flag, (steps + 2) % 3) << "two ticks in 1.3 s";
}

TEST(testFixInputCaretTest, ACounterThatAScriptSetAnywhereComesBackWithinItsSteps) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<testFixInputCaret> fix = root->AddComponent<testFixInputCaret>();
    fix->caretgo = AddElement<RectTransform>(root, "Caret");
    struct Case {
        int set;
        int next;
        float moved;
    };
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    // The counter is brought into 0 to 2 before it advances, so the largest int does not overflow.
    // For example -7 is 2 beyond a multiple of three (-9), so it acts as 2: the next value is 0
    // and the caret moves by -0.5.
    for (const Case& c : {Case{most, 2, 0.5f}, Case{least, 2, 0.5f}, Case{-7, 0, -0.5f}, Case{1, 2, 0.5f}}) {
        fix->flag = c.set;
        const float before = fix->caretgo->localPosition().x;
        fix->tick();
        EXPECT_EQ(fix->flag, c.next) << c.set;
        EXPECT_FLOAT_EQ(fix->caretgo->localPosition().x - before, c.moved) << c.set;
    }
}

} // namespace
} // namespace Vesk
