/*
 * Tests the on-screen stick and the touch manager with made-up fingers, keys and axes. A test
 * queues input through InputFeed or InputScript, calls Tick to step a frame and let the manager
 * read it, then checks `directions`, `ends` or what its own listeners heard. The manager is one
 * instance shared by the tests, so the fixture's destructor has to leave it without the test's
 * stick, listeners or fingers. AddStick's hook is 400 units square at the origin, so offsets are
 * measured from (200, 200).
 */
#include "platform/canvas/Button.h"
#include "platform/device/InputScript.h"
#include "platform/scene/SceneManager.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "ui/input/DuckStick.h"
#include "ui/input/EasyDuck.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

class TouchTest : public testing::Test {
protected:
    // The manager outlives the test, and its listeners hold the test's own variables.
    ~TouchTest() override {
        if (stick)
            stick->Dispose();
        for (auto listeners : {&EasyDuck::onFingerStart, &EasyDuck::onFingerTouch, &EasyDuck::onFingerEnd})
            ((*touches).*listeners).Clear();
        // The listeners must be cleared before this: the tick below ends the cancelled fingers,
        // and a listener would then use locals of a test body that has already returned.
        InputFeed::CancelAll();
        Tick();
    }

    // One function serves as both direction callbacks, so a press and a move each add an entry to
    // `directions`. The callbacks capture the fixture, so the stick must be disposed before the
    // fixture goes.
    void AddStick(StickType type) {
        const auto record = [this](Vector2 direction) { directions.push_back(direction); };
        stick =
            DuckStick::AddDuckStick(static_cast<int>(type), AddElement<RectTransform>(root, "Hook", {0, 0, 400, 400}),
                                    record, record, [this] { ++ends; });
        stick->setStickRadius({300, 300});
    }

    // The frame is stepped first, so that the manager reads that frame's input. At 0.1 seconds a
    // tick, a script's events at 0.05 fall in its first tick and those at 0.15 in its second.
    void Tick(int frames = 1) {
        for (; frames > 0; --frames) {
            StepFrames(1, 0.1f);
            touches->Update();
        }
    }

    const Ref<SceneObject> root = MakeCanvas();
    const Ref<EasyDuck> touches = EasyDuck::Instance();
    Ref<DuckStick> stick;
    std::vector<Vector2> directions;
    int ends = 0;
};

TEST_F(TouchTest, AStickAButtonAndAFreeFingerWorkAtOnceAndTheStickMayGoInMidDrag) {
    AddStick(StickType::Static);
    const Ref<SceneObject> button = AddElement<Image>(root, "Fire", {1000, 0, 100, 100})->sceneObject();
    int clicks = 0;
    button->AddComponent<Button>()->onClick += [&] { ++clicks; };
    std::vector<std::string> ended;
    touches->AddOnEnd([&](Ref<DuckFinger> finger) {
        ended.push_back(finger->onGUI ? finger->uiGO->name() : finger->nowPosition.ToString("F0"));
    });
    // Finger 1 lands 40 to the right of the stick's centre, 40 / 80 = 0.5 of the thumb's radius,
    // and then moves 500 above it, which is cut to length 1. Finger 3 lands on the stick too, but
    // finger 1 already holds it, so finger 3 is reported as a free one.
    InputScript::Play(R"([
        {"time": 0.05, "do": "press", "finger": 1, "x": 240, "y": 200},
        {"time": 0.05, "do": "press", "finger": 2, "x": 1050, "y": 50},
        {"time": 0.05, "do": "press", "finger": 3, "x": 210, "y": 210},
        {"time": 0.15, "do": "move", "finger": 1, "x": 200, "y": 700},
        {"time": 0.15, "do": "move", "finger": 3, "x": 700, "y": 500},
        {"time": 0.15, "do": "release", "finger": 2},
        {"time": 0.25, "do": "move", "finger": 1, "x": 0, "y": 0},
        {"time": 0.35, "do": "release", "finger": 1},
        {"time": 0.35, "do": "release", "finger": 3}])");
    Tick(2);
    EXPECT_EQ(clicks, 1);

    // Finger 1 is still down. Its later move and release must give no direction, no end of the
    // stick and no report as a free finger. Emptying `stick` keeps the destructor from disposing
    // it again.
    std::exchange(stick, {})->Dispose();
    Tick(3);
    EXPECT_THAT(directions, ElementsAre(Vector2(0.5f, 0), Vector2(0, 1)));
    EXPECT_EQ(ends, 0);
    EXPECT_THAT(ended, ElementsAre("Fire", "(700, 500)"));
}

TEST_F(TouchTest, TheThumbStaysWithinItsRadius) {
    AddStick(StickType::Static);
    EXPECT_EQ(stick->thumbRadius, 80);
    // A radius of 0 keeps the thumb at the centre, which is no direction.
    struct Case {
        float radius;
        std::vector<Vector2> directions;
    };
    // At a radius of 20 the press 40 to the right is cut to (1, 0), the move to 5 gives 5 / 20 =
    // 0.25, and the key gives a full (0, 1). At 0 the same three steps still report, each with a
    // zero vector.
    const std::vector<Case> cases = {{20, {{1, 0}, {0.25f, 0}, {0, 1}}}, {0, {{}, {}, {}}}};
    for (const Case& each : cases) {
        stick->thumbRadius = each.radius;
        directions.clear();
        InputFeed::Press(0, {240, 200});
        Tick();
        InputFeed::Move(0, {205, 200});
        Tick();
        InputFeed::Release(0);
        // The release and the key reach the same tick, so the third entry comes from the key. Key
        // control goes off again below, so that the next case starts with the finger.
        stick->setKeySimc(true);
        InputFeed::SetKey(Key::W, true);
        Tick();
        InputFeed::SetKey(Key::W, false);
        Tick();
        stick->setKeySimc(false);
        EXPECT_EQ(directions, each.directions) << each.radius;
    }
}

TEST_F(TouchTest, KeysTakePrecedenceOverTheFinger) {
    AddStick(StickType::Dynamic);
    stick->setKeySimc(true);
    InputFeed::Press(0, {100, 100});
    Tick();
    // The finger lifts in the tick in which the keys go down: its use ends once, and the keys give
    // (1, 1) scaled to length 1, about 0.71 on each axis.
    InputFeed::SetKey(Key::W, true);
    InputFeed::SetKey(Key::D, true);
    InputFeed::Release(0);
    Tick();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(directions.back(), Vector2(1, 1).normalized());

    // W and D are still down and hold the stick, so the new finger is not given to it. Turning the
    // stick off ends the keys' use, which is the second end.
    InputFeed::Press(0, {100, 100});
    Tick();
    EXPECT_FALSE(touches->touches()[0]->onDuck);
    stick->setActived(false);
    stick->setActived(true);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(stick->Rt()->sceneObject()->activeSelf());
}

TEST_F(TouchTest, AStickTurnedOffAndOnAgainIsShownAsAtItsStartAndTakesAFinger) {
    for (const StickType kind : {StickType::Static, StickType::Dynamic, StickType::Magic}) {
        SCOPED_TRACE(int(kind));
        AddStick(kind);
        // A dynamic stick stays out of view until a finger takes it; the other two kinds show from
        // the start.
        const bool shown = kind != StickType::Dynamic;
        EXPECT_EQ(stick->Rt()->sceneObject()->activeSelf(), shown);
        stick->setActived(false);
        EXPECT_FALSE(stick->Rt()->sceneObject()->activeSelf());
        stick->setActived(true);
        EXPECT_EQ(stick->Rt()->sceneObject()->activeSelf(), shown);

        directions.clear();
        InputFeed::Press(0, {100, 100});
        Tick();
        InputFeed::Move(0, {100, 400});
        Tick();
        EXPECT_TRUE(stick->onUse());
        EXPECT_TRUE(stick->Rt()->sceneObject()->activeSelf());
        // The press and the move report once each, whatever the kind.
        EXPECT_EQ(directions.size(), 2u);
        InputFeed::Release(0);
        Tick();
        std::exchange(stick, {})->Dispose();
    }
}

// The end of a held stick's use runs the script's callback, which may turn the stick on again at once: the stick
// must then be on as that call left it, in view unless it is a dynamic one, and not hidden while it takes fingers.
TEST_F(TouchTest, AStickTurnedOnAgainByItsOwnEndCallbackStaysAsThatCallLeftIt) {
    for (const StickType kind : {StickType::Static, StickType::Dynamic, StickType::Magic}) {
        SCOPED_TRACE(int(kind));
        int turnedOn = 0;
        // The callback reads the `stick` member, so it may run only after this assignment; here it
        // runs inside the setActived(false) below.
        stick = DuckStick::AddDuckStick(
            static_cast<int>(kind), AddElement<RectTransform>(root, "Hook", {0, 0, 400, 400}), nullptr, nullptr, [&] {
                ++turnedOn;
                stick->setActived(true);
            });
        stick->setStickRadius({300, 300});
        InputFeed::Press(0, {100, 100});
        Tick();
        // Unless the stick is held there is no use to end, and the callback would not run at all.
        ASSERT_TRUE(stick->onUse());
        stick->setActived(false);
        EXPECT_EQ(turnedOn, 1);
        EXPECT_TRUE(stick->Actived());
        EXPECT_EQ(stick->Rt()->sceneObject()->activeSelf(), kind != StickType::Dynamic);
        InputFeed::Release(0);
        Tick();
        std::exchange(stick, {})->Dispose();
    }
}

// Turning a held stick off ends its use, and so runs the script's end callback: one that raises once left the stick
// off yet still in view, with the error reaching the script that turned it off.
TEST_F(TouchTest, AStickTurnedOffIsHiddenEvenWhenItsEndCallbackRaises) {
    for (const StickType kind : {StickType::Static, StickType::Dynamic, StickType::Magic}) {
        SCOPED_TRACE(int(kind));
        stick =
            DuckStick::AddDuckStick(static_cast<int>(kind), AddElement<RectTransform>(root, "Hook", {0, 0, 400, 400}),
                                    nullptr, nullptr, [] { throw Error("a script's error"); });
        stick->setStickRadius({300, 300});
        InputFeed::Press(0, {100, 100});
        Tick();
        ASSERT_TRUE(stick->onUse());
        // The error still reaches the caller, but by then the stick must be off, free of its
        // finger and out of view.
        EXPECT_THROW(stick->setActived(false), Error);
        EXPECT_FALSE(stick->Actived());
        EXPECT_FALSE(stick->onUse());
        EXPECT_FALSE(stick->Rt()->sceneObject()->activeSelf());
        // The finger is still down, so it is lifted here to let the next kind's press of finger 0
        // count as a new one.
        InputFeed::Release(0);
        Tick();
        std::exchange(stick, {})->Dispose();
    }
}

TEST_F(TouchTest, AScriptThatRaisesStopsNeitherTheOtherFingersNorTheStick) {
    AddStick(StickType::Static);
    stick->setKeySimc(true);
    const Action raise([] { throw Error("a script's error"); });
    // Added ahead of the counting listener, so that `starts` shows whether an error cuts the list
    // of listeners short.
    touches->AddOnStart([&](Ref<DuckFinger>) { raise(); });
    int starts = 0;
    touches->AddOnStart([&](Ref<DuckFinger>) { ++starts; });
    const LogCapture log;
    // Both fingers land away from the stick and are free, so there are two starts and two logged
    // errors, one for each finger.
    InputFeed::Press(1, {1000, 100});
    InputFeed::Press(2, {1100, 100});
    InputFeed::SetKey(Key::D, true);
    Tick();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(log.Count("a script's error"), 2);
    EXPECT_THAT(directions, ElementsAre(Vector2(1, 0))) << "the stick's keys still count";

    InputFeed::SetKey(Key::D, false);
    Tick();
    stick->setKeySimc(false);
    std::exchange(stick, {})->Dispose();
    // A control's callback that raises leaves it holding the finger, and the next finger is still reported.
    stick = DuckStick::AddDuckStick(
        static_cast<int>(StickType::Static), AddElement<RectTransform>(root, "Other", {500, 0, 400, 400}),
        [](Vector2) { throw Error("a script's error"); }, nullptr, nullptr);
    stick->setStickRadius({300, 300});
    // This stick's centre is (700, 200), so finger 3 goes to it and runs the raising callback.
    // Finger 4 is free and takes `starts` from 2 to 3.
    InputFeed::Press(3, {700, 200});
    InputFeed::Press(4, {1200, 100});
    Tick();
    EXPECT_TRUE(stick->onUse());
    EXPECT_EQ(starts, 3);
}

/// A script's control whose claim raises.
class RaisingDuck final : public Object, public Duck {
public:
    // True for any place, so that the manager goes on to ask CanDuck about each finger.
    bool Contains(Vector2) override { return true; }
    void Update() override {}
    bool CanDuck(const Ref<DuckFinger>&) override { throw Error("a script's error"); }
    void OnStart(const Ref<DuckFinger>&) override {}
    void OnTouch(const Ref<DuckFinger>&) override {}
    void OnEnd(const Ref<DuckFinger>&) override {}
};

TEST_F(TouchTest, AClaimThatRaisesIsNoClaimAndABadKindMakesNoStick) {
    const Ref<RaisingDuck> raising = New<RaisingDuck>();
    // Added before the stick, so it is asked first and its error comes before the stick's turn.
    touches->AddDuck(raising);
    AddStick(StickType::Static);
    std::vector<int> starts;
    touches->AddOnStart([&](Ref<DuckFinger> finger) { starts.push_back(finger->touchIndex); });
    const LogCapture log;
    InputFeed::Press(0, {240, 200});
    InputFeed::Press(1, {1200, 100});
    EXPECT_NO_THROW(Tick());
    // The manager outlives the test, so this control has to be taken out by hand. A failed
    // EXPECT_NO_THROW does not leave the test, so this line is still reached.
    touches->RemoveDuck(raising);
    EXPECT_EQ(log.Count("a script's error"), 2);
    EXPECT_TRUE(stick->onUse()) << "the control after it is asked";
    EXPECT_THAT(starts, ElementsAre(1));

    // The kinds run from 0 to 2, so these are the nearest values on either side.
    for (const int kind : {-1, 3})
        EXPECT_THROW(DuckStick::AddDuckStick(kind, AddElement<RectTransform>(root, "Bad"), nullptr, nullptr, nullptr),
                     ArgumentError)
            << kind;
    InputFeed::Press(2, {50, 50});
    Tick();
    EXPECT_THAT(starts, ElementsAre(1, 2)) << "no control is left over the bad one's hook";
}

TEST_F(TouchTest, AHookThatCannotCarryAStickKeepsNothingOfIt) {
    Ref<Transform> hook = root->transform();
    // Nests 253 elements below the canvas, for depths 1 to 253, so deep that adding a stick of any
    // kind to the last one must raise.
    for (int depth = 1; depth < 254; ++depth)
        hook = AddElement<RectTransform>(hook->sceneObject(), "Level");
    const Ref<SceneObject> levels = root->transform()->GetChild(0)->sceneObject();
    const size_t controls = touches->duckList().size();
    // A part of the stick that was made but never attached would be left as a root of the scene,
    // so the roots are counted as well as the controls.
    const size_t roots = SceneManager::GetActiveScene()->GetRootObjects().size();
    for (const int kind : {0, 1, 2})
        EXPECT_THROW(DuckStick::AddDuckStick(kind, hook, nullptr, nullptr, nullptr), Error) << kind;
    EXPECT_EQ(touches->duckList().size(), controls);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootObjects().size(), roots);
    EngineObject::DestroyImmediate(levels);
}

TEST_F(TouchTest, SticksWhoseScreensClosedWithoutDisposeLeaveTheTouchManager) {
    // Each stayed for good, and the manager's walk over its controls cost the square of their number every frame.
    const size_t controls = touches->duckList().size();
    AddStick(StickType::Static);
    for (int opened = 0; opened < 1000; ++opened) {
        const Ref<RectTransform> hook = AddElement<RectTransform>(root, "Closed", {0, 0, 400, 400});
        DuckStick::AddDuckStick(static_cast<int>(StickType::Dynamic), hook, nullptr, nullptr, nullptr);
        DestroyImmediate(hook->sceneObject());
    }
    // The 1000 closed sticks and the open one: destroying a hook leaves its control in the list
    // until the manager's next update sweeps it out.
    EXPECT_EQ(touches->duckList().size(), controls + 1001);
    Tick();
    EXPECT_EQ(touches->duckList().size(), controls + 1);
    InputFeed::Press(0, {100, 100});
    Tick();
    EXPECT_TRUE(stick->onUse()) << "the stick still on screen takes the finger";
}

TEST_F(TouchTest, ASimulatedDirectionIsAlwaysOfLengthOneOrRefused) {
    AddStick(StickType::Static);
    stick->setKeySimc(true);
    struct Case {
        const char* what;
        Vector2 direction;
        bool isRefused;
        Vector2 reported;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The square of 1e30 is past the largest float, about 3.4e38, so a length worked out plainly
    // in floats would be infinite and the scaled direction zero.
    const Case cases[] = {
        {"a plain direction", {0, -2}, false, {0, -1}},
        {"one too long for its length", {1e30f, 1e30f}, false, Vector2(1, 1).normalized()},
        {"the largest float", {std::numeric_limits<float>::max(), 0}, false, {1, 0}},
        {"an infinity", {inf, 0}, true, {}},
        {"no number", {0, nan}, true, {}},
    };
    for (const Case& c : cases) {
        directions.clear();
        if (c.isRefused) {
            // Sets a known direction first, so that the check after the refused call can tell that
            // it was kept.
            stick->SetSimcDir(0, 1);
            EXPECT_THROW(stick->SetSimcDir(c.direction.x, c.direction.y), ArgumentError) << c.what;
            EXPECT_EQ(stick->simcDir, Vector2(0, 1)) << c.what;
            continue;
        }
        stick->SetSimcDir(c.direction.x, c.direction.y);
        Tick();
        ASSERT_FALSE(directions.empty()) << c.what;
        EXPECT_NEAR(directions.back().x, c.reported.x, 1e-5f) << c.what;
        EXPECT_NEAR(directions.back().y, c.reported.y, 1e-5f) << c.what;
    }

    // A direction that a script wrote into the field itself gives way to the keys.
    stick->simcDir = {inf, nan};
    InputFeed::SetKey(Key::A, true);
    Tick();
    EXPECT_EQ(directions.back(), Vector2(-1, 0));
    InputFeed::SetKey(Key::A, false);
    stick->SetSimcDir(0, 0);
    Tick();
}

TEST_F(TouchTest, AnAxisPairLetsGoOfTheStickWhenTheWindowLosesTheFocus) {
    AddStick(StickType::Static);
    stick->setKeySimc(true);
    stick->SetAxis("Pad X", "Pad Y");
    InputFeed::SetAxis("Pad X", 1);
    Tick();
    ASSERT_FALSE(directions.empty());
    EXPECT_EQ(directions.back(), Vector2(1, 0));
    // Plays the part of the lost focus. The stick must end its use once and drop the simulated
    // direction, or it would go on pushing the way the axis last pointed.
    InputFeed::CancelAll();
    Tick(2);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(stick->onUse());
    EXPECT_EQ(stick->simcDir, Vector2(0, 0));
    stick->ClearAxis();
}

TEST_F(TouchTest, AnEleventhFingerIsIgnoredAndAMissedEndIsSwept) {
    int starts = 0;
    touches->AddOnStart([&](Ref<DuckFinger>) { ++starts; });
    touches->AddOnEnd([&](Ref<DuckFinger>) { ++ends; });
    // Fingers 0 to 10 make eleven, one more than the manager follows at once.
    for (int finger = 0; finger < 11; ++finger)
        InputFeed::Press(finger, {});
    Tick();
    EXPECT_EQ(starts, 10);

    InputFeed::CancelAll();
    // This frame runs without the manager's update, so it misses the end of the touches. The tick
    // after it must notice that the ten fingers are gone and end each of them.
    StepFrames();
    Tick();
    EXPECT_EQ(ends, 10);
}

TEST_F(TouchTest, ATickCalledFromItsOwnReportsDoesNothing) {
    // A second reading of the frame's touches ended and started again a finger that had just come down, and a tick
    // from each start did so without end.
    using Listeners = Multicast<void(Ref<DuckFinger>)> EasyDuck::*;
    // Each round makes a different report call back into Update, so that all three are tried.
    for (const Listeners listeners : {&EasyDuck::onFingerStart, &EasyDuck::onFingerTouch, &EasyDuck::onFingerEnd}) {
        std::vector<std::string> heard;
        touches->onFingerStart += [&](Ref<DuckFinger>) { heard.push_back("start"); };
        touches->onFingerTouch += [&](Ref<DuckFinger>) { heard.push_back("touch"); };
        touches->onFingerEnd += [&](Ref<DuckFinger>) { heard.push_back("end"); };
        (*touches).*listeners += [&](Ref<DuckFinger>) { touches->Update(); };
        InputFeed::Press(0, {10, 10});
        Tick();
        InputFeed::Move(0, {20, 10});
        Tick();
        InputFeed::Release(0);
        Tick();
        // Three ticks give one report each; a nested reading that did anything would add entries.
        EXPECT_THAT(heard, ElementsAre("start", "touch", "end"));
        // The listeners refer to this round's `heard`, so they must go before it does.
        for (auto each : {&EasyDuck::onFingerStart, &EasyDuck::onFingerTouch, &EasyDuck::onFingerEnd})
            ((*touches).*each).Clear();
    }
}

} // namespace
} // namespace Vesk
