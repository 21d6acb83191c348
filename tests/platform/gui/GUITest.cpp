#include "platform/gui/GUI.h"

#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/scene/ManualFrames.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

/// Two buttons side by side at the top left, counting their clicks.
struct Buttons final : GuiListener {
    Buttons() { GUI::AddListener(this); }
    ~Buttons() { GUI::RemoveListener(this); }
    void OnGUI() override {
        if (GUI::Button({0, 0, 100, 100}, "Left"))
            ++left;
        if (GUI::Button({100, 0, 100, 100}, "Right"))
            ++right;
    }
    int left = 0, right = 0;
};

Vector2 FromTop(float x, float y) {
    return {x, static_cast<float>(Screen::height()) - y};
}

TEST(GUITest, EachFingerClicksTheButtonItWentDownOnAndACancelledOneNone) {
    Screen::SetSize(1280, 720);
    Buttons buttons;
    // Another finger that taps elsewhere while the first holds a button once took that button's click.
    InputFeed::Press(0, FromTop(50, 50));
    StepFrames(1);
    InputFeed::Press(1, FromTop(500, 500));
    StepFrames(1);
    InputFeed::Release(1);
    StepFrames(1);
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_EQ(buttons.left, 1);

    // Two buttons tapped at once each click.
    InputFeed::Press(0, FromTop(50, 50));
    InputFeed::Press(1, FromTop(150, 50));
    StepFrames(1);
    InputFeed::Release(0);
    InputFeed::Release(1);
    StepFrames(2);
    EXPECT_EQ(buttons.left, 2);
    EXPECT_EQ(buttons.right, 1);

    // A press that the system cancelled clicks nothing, not even once a later press slides onto its button.
    InputFeed::Press(0, FromTop(50, 50));
    StepFrames(1);
    InputFeed::CancelAll();
    StepFrames(2);
    InputFeed::Press(0, FromTop(500, 500));
    StepFrames(1);
    InputFeed::Move(0, FromTop(50, 50));
    StepFrames(1);
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_EQ(buttons.left, 2);
    EXPECT_EQ(buttons.right, 1);
}

} // namespace
} // namespace Vesk
