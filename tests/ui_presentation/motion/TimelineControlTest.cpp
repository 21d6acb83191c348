/*
 * Plays a small timeline through TimelineControl and checks the jumps between points, the skip of
 * event targets and the forced time scale. The content is packed as JSON before each test and
 * instantiated from a template, so the tests work on real scene components. They advance the scene
 * with StepFrames and then read the director's time, a child's position or the global clock, which
 * outlives the fixture's objects.
 */
#include "ui_presentation/motion/TimelineControl.h"

#include "platform/assets/Resources.h"
#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "ui_presentation/motion/UIMGConfigPlayer.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

class TimelineControlTest : public testing::Test {
protected:
    // The jump points lie at 1 and 2, and the control asks for a scale of 0.5; the tests count on
    // these numbers. Rise ends at x = 7 where Slide ends at 4, so a position tells which of the
    // two moved an object.
    TimelineControlTest() {
        Testing::Pack({
            {"builtin.ab/Slide.asset", R"({"$type": "AnimationClip", "curves": [
                {"property": "localPosition.x", "keys": [[0, 0, 4, 4], [1, 4, 4, 4]]}]})"},
            {"builtin.ab/Rise.asset", R"({"$type": "UIMGConfigTranslate", "datas": [
                {"active": true, "tweenType": "Pos", "activeVal": "X", "isLocal": true, "duration": 1,
                 "startValue": [0, 0, 0], "endValue": [7, 0, 0], "tweenEase": "Linear"}]})"},
            {"builtin.ab/Intro.asset", R"({"$type": "TimelineAsset", "tracks": [
                {"$type": "AnimationTrack", "name": "Panel", "clips": [
                    {"$type": "AnimationTrackClip", "duration": 3, "clip": "Slide"}]},
                {"$type": "EventTrack", "name": "Cards", "clips": [
                    {"$type": "EventClip", "start": 0.5, "target": "Card"},
                    {"$type": "EventClip", "start": 1, "target": "Card"}]},
                {"name": "JumpPoint", "clips": [
                    {"$type": "TimelinePointer", "start": 1}, {"$type": "TimelinePointer", "start": 2}]}]})"},
            {"builtin.ab/Intro.template", R"({
                "components": [{"$type": "Director", "timeline": "Intro", "playOnAwake": false,
                                "bindings": {"Panel": "@Panel"}},
                               {"$type": "TimelineControl", "m_director": "@#Director", "timeScale": 0.5}],
                "children": [{"name": "Panel", "components": [{"$type": "Animator"}]},
                             {"name": "Card", "components": [{"$type": "UIMGConfigPlayer"},
                                 {"$type": "UIMGConfigContent", "m_configs": ["Rise"], "delayParamList": [0],
                                  "targetTranList": [[0, [{"transform": "@Card/Arm"}]]]}],
                              "children": [{"name": "Arm"}]}]})"},
        });
        intro = Instantiate(Resources::Load<SceneObject>("Intro"));
        control = intro->GetComponent<TimelineControl>();
    }

    Ref<SceneObject> intro;
    Ref<TimelineControl> control;
};

TEST_F(TimelineControlTest, JumpsFromPointToPointAndSkipsTheEventTargets) {
    const Ref<Director> director = control->m_director;
    control->Play();
    StepFrames(1, 0.1f);
    // The play is still near 0 here, so the nearest later point is the one at 1, not the one at 2.
    control->JumpToNextPoint();
    EXPECT_DOUBLE_EQ(director->initialTime, 0) << "only the play starts there";
    StepFrames(1);
    EXPECT_NEAR(director->time(), 1, 0.05);
    director->setTime(2);
    control->JumpToNextPoint();
    EXPECT_NEAR(director->time(), 2, 1e-9) << "a point exactly at the time is passed over, and none is left";

    // Both event clips name Card, whose Rise config moves Arm. No frame runs after the skip, so
    // the 7 has to be there at once.
    control->SkipTimelineEventTrack();
    EXPECT_FLOAT_EQ(intro->transform()->Find("Card/Arm")->localPosition().x, 7) << "the config player is skipped";
}

TEST_F(TimelineControlTest, ForcesTheTimeScaleInEveryFrame) {
    StepFrames();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // A value set from elsewhere holds only until the next frame, in which the control writes its
    // 0.5 again.
    Time::setTimeScale(2);
    StepFrames();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    DestroyImmediate(intro);
    Time::setTimeScale(2);
    StepFrames();
    EXPECT_FLOAT_EQ(Time::timeScale(), 2) << "nobody restores it, nor forces it any longer";
}

TEST_F(TimelineControlTest, AScaleThatIsNoNumberOfZeroOrMoreIsSaidOnceAndLeavesTheClockAlone) {
    const Testing::LogCapture log;
    for (const float scale : {std::nanf(""), -1.0f, std::numeric_limits<float>::infinity()}) {
        // A good scale first makes each bad one a fresh change. Three frames with the bad one must
        // then give one message, not three, and keep the 2 that was set from outside.
        control->timeScale = 0.5f;
        StepFrames();
        control->timeScale = scale;
        Time::setTimeScale(2);
        StepFrames(3);
        EXPECT_FLOAT_EQ(Time::timeScale(), 2) << scale;
        EXPECT_EQ(log.Count(Format("[TimelineControl] Intro(Clone) cannot set the time scale to {0}", scale)), 1)
            << scale;
    }
    control->timeScale = 0;
    StepFrames();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "a pause is a scale like any other";
    // The scale is global, so the pause would carry over into whatever test runs next.
    Time::setTimeScale(1);
}

} // namespace
} // namespace Vesk
