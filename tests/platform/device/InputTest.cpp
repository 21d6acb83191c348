#include "platform/device/Input.h"

#include "platform/device/InputScript.h"
#include "platform/device/Time.h"
#include "platform/io/Binary.h"
#include "platform/scene/ManualFrames.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

/// Input is shared by the whole process: each test starts with no finger, key or script left by another.
class InputTest : public testing::Test {
protected:
    void SetUp() override {
        InputScript::Play("[]");
        InputFeed::CancelAll();
        StepFrames(3);
    }
};

TEST_F(InputTest, ATapWithinOneFrameIsSeenOverTwo) {
    InputFeed::Press(7, {10, 20});
    InputFeed::Release(7);
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        StepFrames();
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, phase);
    }
    StepFrames();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::pointerPosition(), Vector3(10, 20, 0));
}

TEST_F(InputTest, AFingerTakesTheLowestFreeId) {
    InputFeed::Press(INT64_MAX, {});
    InputFeed::Press(-5, {});
    InputFeed::Release(INT64_MAX);
    StepFrames(3);
    InputFeed::Press(99, {});
    StepFrames();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(InputTest, AScriptPlaysInTheOrderOfItsTimesAndABadOneChangesNothing) {
    InputScript::Play(R"([{"time": 0.25, "do": "keyUp", "key": "D"}, {"time": 0.15, "do": "keyDown", "key": "D"}])");
    EXPECT_THROW(InputScript::Play(R"([{"time": 0, "do": "keyDown", "key": "Nope"}])"), DataError);
    for (const float axis : {0, 1, 0}) {
        StepFrames(1, 0.1f);
        EXPECT_EQ(Input::GetAxis("Horizontal"), axis);
    }
}

TEST_F(InputTest, AScriptPlaysOnACappedClockSoThatSlowFramesKeepItsSpacing) {
    // A second-long frame moves the script on by a third of a second only, as it does game time; a paused game
    // still lets the script play.
    Time::setTimeScale(0);
    InputScript::Play(R"([{"time": 0.5, "do": "keyDown", "key": "W"}, {"time": 1.2, "do": "keyUp", "key": "W"}])");
    for (const bool held : {false, true, true, false}) {
        StepFrames(1, 1.0f);
        EXPECT_EQ(Input::GetKey(Key::W), held);
    }
    Time::setTimeScale(1);
}

TEST_F(InputTest, AScriptWaitsForTheMarksThatTheGameReaches) {
    InputScript::Reach("door");
    InputScript::Play(R"([{"time": 0.05, "do": "keyDown", "key": "A"},
                          {"do": "wait", "for": "door"},
                          {"time": 0.15, "do": "keyUp", "key": "A"},
                          {"time": 0.05, "do": "keyDown", "key": "B"},
                          {"do": "wait", "for": "hall"},
                          {"time": 0.1, "do": "keyUp", "key": "B"}])");
    EXPECT_THROW(InputScript::Play(R"([{"do": "wait"}])"), DataError);
    const auto keys = [] { return std::pair(Input::GetKey(Key::A), Input::GetKey(Key::B)); };
    // A mark reached before the script started does not count.
    for (int frame = 1; frame <= 4; ++frame) {
        StepFrames(1, 0.1f);
        EXPECT_EQ(keys(), std::pair(true, false)) << frame;
    }
    // Both marks arrive together; the second stretch goes on from the last step before its wait, which came later.
    InputScript::Reach("door");
    InputScript::Reach("hall");
    for (const auto& expected : {std::pair(true, true), std::pair(false, true), std::pair(false, false)}) {
        StepFrames(1, 0.1f);
        EXPECT_EQ(keys(), expected);
    }
}

TEST_F(InputTest, TypedTextLastsOneFrameAndAScriptCanTypeAndTilt) {
    InputFeed::TypeText("ab");
    InputFeed::TypeText("你");
    StepFrames();
    EXPECT_EQ(Input::inputString(), "ab你") << "the reports of one frame are joined";
    StepFrames();
    EXPECT_EQ(Input::inputString(), "");

    InputScript::Play(R"([{"time": 0, "do": "text", "text": "好"},
                          {"time": 0, "do": "accelerate", "x": 0.5, "y": -1, "z": 0}])");
    StepFrames();
    EXPECT_EQ(Input::inputString(), "好");
    EXPECT_EQ(Input::acceleration(), Vector3(0.5f, -1, 0));
}

} // namespace
} // namespace Vesk
