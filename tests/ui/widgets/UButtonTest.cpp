/*
 * Drives two tappable widgets and an event listener with simulated fingers and compares the names
 * or positions that their handlers record with an exact, ordered list. Time moves on by stepping
 * frames, sixty to the second, so a test decides by the number of frames whether two taps pair, a
 * hold turns long or a waiting click is told. Most tests feed a press, move or release, step
 * frames so that the widget sees it, and then check the list. Several cut a gesture short by
 * hiding, copying, cancelling, destroying or losing focus, and then make a new gesture to show
 * that nothing of the old one is left.
 */
#include "ui/widgets/UButton.h"

#include "platform/assets/Resources.h"
#include "platform/canvas/Image.h"
#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "platform/scene/FrameLoop.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "ui/widgets/UEventListener.h"
#include "ui/widgets/UGoodsButton.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

// Gives each test a button of 100 by 100 at the canvas's corner, so a touch at (50, 50) hits it.
// Its click, double click and long click are recorded from the start; a test that cares about
// other events adds those handlers itself.
class UButtonTest : public testing::Test {
protected:
    // The handlers write to the fixture's own list, so a test may clear that list between steps
    // without setting the handlers again. Each closure keeps its name as a string of its own.
    UButtonTest() {
        button = AddElement<Image>(root, "Button", {0, 0, 100, 100})->sceneObject()->AddComponent<UButton>();
        for (auto [field, name] : {std::pair{&UButton::onClick, "click"},
                                   {&UButton::onDoubleClick, "double"},
                                   {&UButton::onLongClick, "long"}})
            (*button).*field = [this, name = std::string(name)](Ref<SceneObject>) { events.push_back(name); };
        // The first press must not pair with the start of time.
        StepFrames(30);
    }

    // The product is cut to a whole number and one frame is added, so a wait runs just past its
    // time: 0.5 seconds is 30 + 1 = 31 frames.
    static void Wait(float seconds) { StepFrames(static_cast<int>(seconds * 60) + 1); }

    const Ref<SceneObject> root = MakeCanvas();
    // Turns false once its object is destroyed, which the tests that destroy the button from a
    // handler check.
    Ref<UButton> button;
    std::vector<std::string> events;
};

TEST_F(UButtonTest, AClickWaitsForTheDoubleClickTimeAndTwoTapsAreOneDoubleClick) {
    // The click is held back, since a second tap could still make it a double click. Only after
    // the wait below is it told.
    Tap({50, 50});
    EXPECT_TRUE(events.empty());
    Wait(0.3f);
    EXPECT_THAT(events, ElementsAre("click"));

    // The first click has been told by now, so the next two taps pair with each other and not with
    // it.
    events.clear();
    Tap({50, 50});
    Tap({50, 50});
    Wait(0.5f);
    EXPECT_THAT(events, ElementsAre("double"));

    events.clear();
    // With the double-click handler gone and the click handler still set, the pair does not fall
    // back to one click or two: the second tap uses up the first.
    button->onDoubleClick = {};
    Wait(0.5f);
    Tap({50, 50});
    Tap({50, 50});
    Wait(0.5f);
    EXPECT_TRUE(events.empty()) << "without a double-click handler the second tap reports nothing";
}

// A copy of a button took over the press it had not had: made between a tap and its click, it told the click too.
TEST_F(UButtonTest, ACopyMadeBeforeATapsClickTellsNone) {
    // No frames are waited for here, so the tap's click is still due when the copy is made.
    Tap({50, 50});
    const Ref<UButton> copy = Instantiate(button->sceneObject(), root->transform())->GetComponent<UButton>();
    // Set on the copy alone, so that a click told by the copy would show up as a second entry
    // beside the "click" of the button it was made from.
    copy->onClick = [this](Ref<SceneObject>) { events.push_back("copy"); };
    EXPECT_FALSE(copy->allowOnClick);
    Wait(0.3f);
    EXPECT_THAT(events, ElementsAre("click"));
}

TEST_F(UButtonTest, AHeldPressIsOneLongClickUnlessThePointerMoved) {
    // The default long press is 0.3 seconds, so the 31 frames here pass it with the finger still
    // down, and the long click is told before the release.
    InputFeed::Press(0, {50, 50});
    Wait(0.5f);
    // The wait after the release gives a click time to come out, if the long press had left one
    // due.
    InputFeed::Release(0);
    Wait(0.5f);
    EXPECT_THAT(events, ElementsAre("long"));

    events.clear();
    InputFeed::Press(0, {50, 50});
    StepFrames(2);
    // A move of 2 units, still well inside the button and made before the long press is due, is
    // enough to rule out the long click; the release then brings no click either.
    InputFeed::Move(0, {52, 50});
    Wait(0.5f);
    InputFeed::Release(0);
    Wait(0.5f);
    EXPECT_TRUE(events.empty()) << "the click waits for the pointer to come back";
}

TEST_F(UButtonTest, APressThatTheSystemCancelsIsNoTap) {
    // Frames are stepped after the press as well as after the cancel, so the button has taken the
    // press before it is withdrawn.
    const auto cancelledPress = [] {
        InputFeed::Press(0, {50, 50});
        StepFrames(2);
        InputFeed::Cancel(0);
        StepFrames(2);
    };
    struct Case {
        const char* what;
        bool tapsFirst;
    };
    // In the second case the cancelled press follows a tap whose click is still due. Neither that
    // click nor a double click may be told, so the cancel drops the earlier tap as well.
    for (const Case& c : {Case{"alone", false}, Case{"after a tap", true}}) {
        events.clear();
        if (c.tapsFirst)
            Tap({50, 50});
        cancelledPress();
        Wait(0.5f);
        EXPECT_TRUE(events.empty()) << c.what;
    }
    // A single "click" here, and not "double", shows that the cancelled press is not counted as
    // the first half of a pair.
    Tap({50, 50});
    Wait(0.5f);
    EXPECT_THAT(events, ElementsAre("click")) << "the next tap is one";
}

TEST_F(UButtonTest, HandlersCombineAndAClickMayDestroyTheButton) {
    std::vector<int> order;
    const UButton::VoidDelegate first = [&](Ref<SceneObject>) { order.push_back(1); };
    // Destroys the button while it is still telling its own click, so the code that calls the
    // handlers must not touch the button's state afterwards as if it were alive.
    const UButton::VoidDelegate second = [&](Ref<SceneObject> object) {
        order.push_back(2);
        DestroyImmediate(object);
    };
    button->onClick = {};
    button->AddListener(first);
    button->AddListener(second);
    button->AddListener(first);
    // Takes out the last match, not the first: 1, 2, 1 becomes 1, 2. Had the first match gone, 2
    // would have run before 1.
    button->RemoveListener(first);
    Tap({50, 50});
    Wait(0.4f);
    EXPECT_THAT(order, ElementsAre(1, 2));
    EXPECT_FALSE(button);
}

TEST_F(UButtonTest, AHandlerThatRaisesLeavesThePressWhole) {
    const LogCapture log;
    // One field raises at a time, as it is emptied again at the end of each round. The error must
    // not stop the press halfway: the long click and the later tap's click are told whichever
    // handler raised.
    for (auto [field, name] :
         {std::pair{&UButton::onDown, "down"}, {&UButton::onUp, "up"}, {&UButton::onPress, "press"}}) {
        (*button).*field = [](Ref<SceneObject>) { throw Error("a script's error"); };
        // A long press, and then a tap.
        events.clear();
        InputFeed::Press(0, {50, 50});
        Wait(0.5f);
        InputFeed::Release(0);
        Wait(0.5f);
        Tap({50, 50});
        Wait(0.5f);
        EXPECT_THAT(events, ElementsAre("long", "click")) << name;
        (*button).*field = {};
    }
    // Each of several handlers has its turn.
    button->onClick = {};
    // Added first, so that it raises before the second handler has run; the second must still be
    // called.
    button->AddListener([](Ref<SceneObject>) { throw Error("a script's error"); });
    button->AddListener([&](Ref<SceneObject>) { events.push_back("second"); });
    events.clear();
    Tap({50, 50});
    Wait(0.5f);
    EXPECT_THAT(events, ElementsAre("second"));
}

} // namespace
} // namespace Vesk

namespace Vesk {
namespace {

using namespace Testing;

// Neither time was stored: a layout could not give one, and every copy of a list item whose button a script had
// given a longer press went back to 0.3 seconds.
TEST(UButtonTimesTest, ALayoutGivesTheTimesAndACopyKeepsThem) {
    // The content must be packed before the load below, which finds the item by its bare name.
    // Both times differ from what a new button has, so a value that was not read would show.
    Pack({{"builtin.ab/Item.template", R"({"components": [{"$type": "RectTransform"},
        {"$type": "UButton", "longPressDuration": 1.5, "doubleClickSpacingTime": 0.1}]})"}});
    const Ref<UButton> authored = Instantiate(Resources::Load<SceneObject>("Item"))->GetComponent<UButton>();
    EXPECT_EQ(authored->LongPressDuration(), 1.5f);
    EXPECT_EQ(authored->DoubleClickSpacingTime(), 0.1f);

    // A button made by a script starts at 0.3 seconds. The values set next differ from that and
    // from the layout's, so the copy can have them from this button alone.
    const Ref<UButton> fresh = SceneObject::Create()->AddComponent<UButton>();
    EXPECT_EQ(fresh->LongPressDuration(), 0.3f);
    fresh->setLongPressDuration(2);
    fresh->setDoubleClickSpacingTime(0.5f);
    const Ref<UButton> copy = Instantiate(fresh->sceneObject())->GetComponent<UButton>();
    EXPECT_EQ(copy->LongPressDuration(), 2);
    EXPECT_EQ(copy->DoubleClickSpacingTime(), 0.5f);
}

// A fifth of a second is 12 frames, so the three clicks 2 frames apart fall together, while the 20
// frames stepped afterwards let the count run out.
TEST(UGoodsButtonTest, ClicksWithinAFifthOfASecondAreOneDoubleClickAndAStoppedCountStartsAgain) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<UGoodsButton> slot =
        AddElement<Image>(root, "Slot", {0, 0, 100, 100})->sceneObject()->AddComponent<UGoodsButton>();
    std::vector<std::string> events;
    // The count is written into the event to show that it still holds its value while a handler
    // runs; it goes back to 0 afterwards.
    slot->onClick = [&] { events.push_back(Format("click {0}", slot->intClickCount)); };
    slot->onDoubleClick = [&] { events.push_back(Format("double {0}", slot->intClickCount)); };
    for (int i = 0; i < 3; ++i) {
        InputFeed::Press(0, {50, 50});
        InputFeed::Release(0);
        StepFrames(2);
    }
    StepFrames(20);
    Tap({50, 50});
    StepFrames(20);
    // Three quick clicks make one double click with a count of 3, not a double click and a click.
    // The lone tap after it counts from 1 again.
    EXPECT_THAT(events, testing::ElementsAre("double 3", "click 1")) << "a handler reads the count";
    EXPECT_EQ(slot->intClickCount, 0);

    // Hidden before the fifth of a second is over, the slot drops its count and the click with it.
    // Only the tap after it shows again adds a "click 1".
    Tap({50, 50});
    slot->sceneObject()->SetActive(false);
    slot->sceneObject()->SetActive(true);
    EXPECT_EQ(slot->intClickCount, 0);
    Tap({50, 50});
    StepFrames(20);
    EXPECT_THAT(events, testing::ElementsAre("double 3", "click 1", "click 1"));

    // Counting one click more from the largest int would overflow, so the count has to stay where
    // it is.
    slot->intClickCount = std::numeric_limits<int>::max();
    Tap({50, 50});
    EXPECT_EQ(slot->intClickCount, std::numeric_limits<int>::max()) << "a count that a script set stops at the top";
}

// A copy of a slot took over its click count and its drag: made in the fifth of a second after a click, it counted
// its own clicks from 1 and never told one; made as a drag's ghost, it ended a drag that it never had.
TEST(UGoodsButtonTest, ACopyMadeInMidClickOrMidDragStartsAfresh) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<UGoodsButton> slot =
        AddElement<Image>(root, "Slot", {0, 0, 100, 100})->sceneObject()->AddComponent<UGoodsButton>();
    std::vector<std::string> events;
    // The slot itself has no handlers in this test, so whatever is recorded comes from a copy.
    const auto copyOf = [&] {
        const Ref<UGoodsButton> copy =
            Instantiate(slot->sceneObject(), root->transform())->GetComponent<UGoodsButton>();
        copy->onClick = [&] { events.push_back("copy click"); };
        copy->onEndDrag = [&](Vector2) { events.push_back("copy end"); };
        return copy;
    };
    Tap({50, 50});
    const Ref<UGoodsButton> clicked = copyOf();
    // The copy lies in the same place as the slot. With the slot hidden, the next tap at that
    // point reaches the copy.
    slot->sceneObject()->SetActive(false);
    StepFrames(20);
    Tap({50, 50});
    StepFrames(20);
    EXPECT_THAT(events, ElementsAre("copy click"));

    events.clear();
    // The first copy has to go and the slot to come back, so that the press below lands on the
    // slot.
    DestroyImmediate(clicked->sceneObject());
    slot->sceneObject()->SetActive(true);
    InputFeed::Press(0, {50, 50});
    StepFrames(1);
    InputFeed::Move(0, {80, 50});
    StepFrames(1);
    ASSERT_TRUE(slot->isDraging);
    const Ref<UGoodsButton> ghost = copyOf();
    EXPECT_FALSE(ghost->isDraging);
    // The ghost is destroyed while the slot's drag is still on. Since it has no drag of its own,
    // it must not report an end, either now or at the release.
    DestroyImmediate(ghost->sceneObject());
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_TRUE(events.empty());
}

TEST(UGoodsButtonTest, ADragThatTheFocusLossEndedReportsNothingMoreUntilTheNextBegins) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<UGoodsButton> slot =
        AddElement<Image>(root, "Slot", {0, 0, 100, 100})->sceneObject()->AddComponent<UGoodsButton>();
    std::vector<std::string> events;
    slot->onBeginDrag = [&](Vector2) { events.push_back("begin"); };
    slot->onDrag = [&](Vector2 at) { events.push_back(Format("drag {0}", at.x)); };
    slot->onEndDrag = [&](Vector2 at) { events.push_back(Format("end {0}", at.x)); };
    // Steps a frame after each move, so that each position is reported by itself.
    const auto drag = [](std::initializer_list<float> xs) {
        for (const float x : xs) {
            InputFeed::Move(0, {x, 50});
            StepFrames(1);
        }
    };
    InputFeed::Press(0, {50, 50});
    StepFrames(1);
    drag({80, 90});
    // Losing the focus ends the drag at its last position, 90. The finger is still down, but
    // neither its move to 95 nor its release is reported.
    FrameLoop::NotifyFocus(false);
    FrameLoop::NotifyFocus(true);
    drag({95});
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_THAT(events, ElementsAre("begin", "drag 80", "drag 90", "end 90")) << "one end for one drag";
    EXPECT_FALSE(slot->isDraging);

    // A new press clears whatever kept the old finger silent, and the whole sequence of begin,
    // drag and end is told again.
    events.clear();
    InputFeed::Press(0, {50, 50});
    StepFrames(1);
    drag({80});
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_THAT(events, ElementsAre("begin", "drag 80", "end 80"));
}

TEST_F(UButtonTest, APressCutOffByHidingTheButtonLiftsOnceAndIsNoTap) {
    button->onDown = [this](Ref<SceneObject>) { events.push_back("down"); };
    button->onUp = [this](Ref<SceneObject>) { events.push_back("up"); };
    for (const bool liftsWhileHidden : {true, false}) {
        events.clear();
        InputFeed::Press(0, {50, 50});
        StepFrames(2);
        // Hiding lifts the press at once: the flag is false before another frame is stepped, and
        // "up" is told here and not at the finger's release.
        button->sceneObject()->SetActive(false);
        EXPECT_FALSE(button->pressed);
        if (liftsWhileHidden) {
            InputFeed::Release(0);
            StepFrames(2);
        }
        button->sceneObject()->SetActive(true);
        // A second finger that comes down meanwhile holds the button alone.
        InputFeed::Press(1, {60, 60});
        StepFrames(2);
        // When the first finger stayed down throughout, this release belongs to the press that
        // hiding has ended, so it tells no second "up" and does not lift the press that the second
        // finger now holds.
        InputFeed::Release(0);
        Wait(0.5f);
        EXPECT_TRUE(button->pressed) << liftsWhileHidden;
        InputFeed::Release(1);
        Wait(0.5f);
        // The first "down" and "up" come from the press cut off by hiding; the second "down", the
        // "long" and the last "up" are the second finger's. No click is told for either.
        EXPECT_THAT(events, ElementsAre("down", "up", "down", "long", "up")) << liftsWhileHidden;
    }

    // Destroyed while held, from its own handler, the button lifts its press once as well.
    events.clear();
    button->onPress = [](Ref<SceneObject> object) { DestroyImmediate(object); };
    // The press handler destroys the button with the finger still on it, so the release that
    // follows finds no button there.
    InputFeed::Press(0, {50, 50});
    StepFrames(2);
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_THAT(events, ElementsAre("down", "up"));
    EXPECT_FALSE(button);
}

// A list hides a cell's button and shows it again for another item: a tap on the item before, whose click had not been
// told yet, was told to the new item's handler as soon as the button showed, or paired with its first tap.
TEST_F(UButtonTest, ATapBeforeTheButtonWasHiddenIsNotToldAfterItShowsAgain) {
    struct Case {
        const char* what;
        bool tapsAfterShowing;
        std::vector<std::string> told;
    };
    for (const Case& c : {Case{"no tap after", false, {}}, Case{"a tap after", true, {"new click"}}}) {
        events.clear();
        button->onClick = [this](Ref<SceneObject>) { events.push_back("old click"); };
        Tap({50, 50});
        StepFrames(2);
        button->sceneObject()->SetActive(false);
        // Here the tap's time runs out while the button is hidden. In the other case the button
        // shows again at once, so that the next tap comes soon enough to pair with the old one if
        // it were remembered.
        if (!c.tapsAfterShowing)
            Wait(0.5f);
        // Changed while the button is hidden, as for a new item; a click left over from the old
        // tap would be recorded under the new name.
        button->onClick = [this](Ref<SceneObject>) { events.push_back("new click"); };
        button->sceneObject()->SetActive(true);
        if (c.tapsAfterShowing)
            Tap({50, 50});
        Wait(0.5f);
        EXPECT_EQ(events, c.told) << c.what;
        Wait(0.5f);
    }
}

// Each finger tells its own "down" and "up", but the press lasts from the first finger's touch to
// the last one's lift and gives at most one click or long click.
TEST_F(UButtonTest, TwoFingersOnOneButtonMakeOnePress) {
    button->onDown = [this](Ref<SceneObject>) { events.push_back("down"); };
    button->onUp = [this](Ref<SceneObject>) { events.push_back("up"); };
    struct Step {
        int finger;
        bool presses;
        float wait;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> events;
    };
    // Each finger was once a press of its own: two fingers were a double click, and a long press that a second
    // finger joined was two long clicks and a click.
    const Case cases[] = {
        {"a tap with two fingers",
         {{0, true, 0.1f}, {1, true, 0.05f}, {1, false, 0.05f}, {0, false, 0.5f}},
         {"down", "down", "up", "up", "click"}},
        {"a long press that a second finger joins",
         {{0, true, 0.5f}, {1, true, 0.1f}, {0, false, 0.5f}, {1, false, 0.5f}},
         {"down", "long", "down", "up", "up"}},
    };
    // The first case holds the button for 7 + 4 + 4 = 15 frames, a quarter of a second and so
    // below the 0.3 of a long press: the last lift makes it a click. In the second, the long click
    // is told after the first finger's 31 frames, and the second finger's longer hold adds none.
    for (const Case& c : cases) {
        events.clear();
        // Keeps the case before from pairing with this one.
        Wait(1);
        for (const Step& step : c.steps) {
            if (step.presses)
                InputFeed::Press(step.finger, {50.0f + 10 * step.finger, 50});
            else
                InputFeed::Release(step.finger);
            Wait(step.wait);
        }
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_FALSE(button->pressed) << c.what;
    }
}

TEST(UGoodsButtonTest, ADragCutOffByHidingTheButtonEndsOnce) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<UGoodsButton> slot =
        AddElement<Image>(root, "Slot", {0, 0, 100, 100})->sceneObject()->AddComponent<UGoodsButton>();
    std::vector<std::string> events;
    slot->onBeginDrag = [&](Vector2) { events.push_back("begin"); };
    slot->onEndDrag = [&](Vector2 at) { events.push_back(Format("end {0}", at.x)); };
    InputFeed::Press(0, {50, 50});
    StepFrames(1);
    InputFeed::Move(0, {80, 50});
    StepFrames(1);
    // The end is reported at the drag's last position, 80, when the slot is hidden; the release
    // while it is hidden adds nothing.
    slot->sceneObject()->SetActive(false);
    InputFeed::Release(0);
    StepFrames(2);
    slot->sceneObject()->SetActive(true);
    EXPECT_THAT(events, ElementsAre("begin", "end 80"));
    EXPECT_FALSE(slot->isDraging);
    // A loss of focus ends a drag that is going on, so it would tell a second end if the slot
    // still believed in its drag.
    FrameLoop::NotifyFocus(false);
    FrameLoop::NotifyFocus(true);
    EXPECT_THAT(events, ElementsAre("begin", "end 80"));
}

TEST(UGoodsButtonTest, TheFirstFingerDragsAndASecondOneIsNotHeard) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<UGoodsButton> slot =
        AddElement<Image>(root, "Slot", {0, 0, 100, 100})->sceneObject()->AddComponent<UGoodsButton>();
    std::vector<std::string> events;
    slot->onBeginDrag = [&](Vector2 at) { events.push_back(Format("begin {0}", at.x)); };
    slot->onDrag = [&](Vector2 at) { events.push_back(Format("drag {0}", at.x)); };
    slot->onEndDrag = [&](Vector2 at) { events.push_back(Format("end {0}", at.x)); };
    // Both fingers are on the slot before either moves, so the drag goes to the one that pressed
    // first, not to the one that moved or pressed last.
    InputFeed::Press(0, {20, 50});
    InputFeed::Press(1, {60, 50});
    StepFrames(2);
    InputFeed::Move(0, {40, 50});
    InputFeed::Move(1, {90, 50});
    StepFrames(1);
    // The second finger's lift must not end the first one's drag, which goes on to 45 and ends
    // there. The begin carries the position after the first move, 40, not the 20 of the press.
    InputFeed::Release(1);
    InputFeed::Move(0, {45, 50});
    StepFrames(2);
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_THAT(events, ElementsAre("begin 40", "drag 40", "drag 45", "end 45"));
    EXPECT_FALSE(slot->isDraging);
}

TEST(HoverTest, AFingerOnAControlThatHidesLeavesItOnce) {
    // A script lights a control on its entry and puts the light out on its exit.
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<UButton> button =
        AddElement<Image>(root, "Button", {0, 0, 100, 100})->sceneObject()->AddComponent<UButton>();
    const Ref<UEventListener> listener =
        UEventListener::Get(AddElement<Image>(root, "Card", {200, 0, 100, 100})->sceneObject());
    std::vector<std::string> events;
    // The name is copied into the closure, which outlives this call's argument.
    const auto note = [&events](std::string name) {
        return [&events, name](Ref<SceneObject>) { events.push_back(name); };
    };
    button->onEnter = listener->onEnter = note("enter");
    button->onExit = listener->onExit = note("exit");
    for (const Vector2 point : {Vector2(50, 50), Vector2(250, 50)})
        for (const bool liftsWhileHidden : {true, false}) {
            events.clear();
            // The button covers x from 0 to 100 and the listener's card 200 to 300, so the point
            // decides which of the two is hidden.
            const Ref<SceneObject> control = point.x < 100 ? button->sceneObject() : listener->sceneObject();
            InputFeed::Press(0, point);
            StepFrames(2);
            control->SetActive(false);
            if (liftsWhileHidden) {
                InputFeed::Release(0);
                StepFrames(2);
            }
            control->SetActive(true);
            // Gives a finger that is still down a frame over the control shown again, in which a
            // second "enter" would be told.
            StepFrames(1);
            InputFeed::Release(0);
            StepFrames(2);
            EXPECT_THAT(events, ElementsAre("enter", "exit")) << point.x << liftsWhileHidden;
            events.clear();
            // A fresh tap must enter and leave once more, so the control does not stay deaf after
            // the finger it lost.
            Tap(point);
            EXPECT_THAT(events, ElementsAre("enter", "exit")) << point.x << liftsWhileHidden;
        }
}

TEST(UEventListenerTest, APressAndADragCutOffByHidingTheObjectEndOnce) {
    const Ref<SceneObject> card = AddElement<Image>(MakeCanvas(), "Card", {0, 0, 100, 100})->sceneObject();
    const Ref<UEventListener> listener = UEventListener::Get(card);
    std::vector<std::string> events;
    for (auto [field, name] : {std::pair{&UEventListener::onDown, "down"},
                               {&UEventListener::onUp, "up"},
                               {&UEventListener::onClick, "click"}})
        (*listener).*field = [&events, name = std::string(name)](Ref<SceneObject>) { events.push_back(name); };
    // The drag handlers take the pointer event as well as the object, so they need a loop apart
    // from the one above.
    for (auto [field, name] : {std::pair{&UEventListener::onBeginDrag, "begin"},
                               {&UEventListener::onDrag, "drag"},
                               {&UEventListener::onEndDrag, "end"}})
        (*listener).*field = [&events, name = std::string(name)](Ref<SceneObject>, Ref<PointerEvent>) {
            events.push_back(name);
        };
    for (const bool liftsWhileHidden : {true, false}) {
        events.clear();
        InputFeed::Press(0, {20, 50});
        StepFrames(1);
        InputFeed::Move(0, {50, 50});
        StepFrames(1);
        // Both the press and the drag end here, "up" before "end". The finger's later move to 60
        // and its release tell nothing, and the cut-off press makes no click.
        card->SetActive(false);
        if (liftsWhileHidden) {
            InputFeed::Release(0);
            StepFrames(2);
        }
        card->SetActive(true);
        InputFeed::Move(0, {60, 50});
        StepFrames(1);
        InputFeed::Release(0);
        StepFrames(2);
        EXPECT_THAT(events, ElementsAre("down", "begin", "drag", "up", "end")) << liftsWhileHidden;
        events.clear();
        // Checked without waiting any longer: the listener tells its click with the tap, as it has
        // no double click to wait for.
        Tap({50, 50});
        EXPECT_THAT(events, ElementsAre("down", "up", "click")) << liftsWhileHidden;
    }
}

TEST_F(UButtonTest, ClicksDoubleClicksAndLongPressesKeepTheirTimesAtAnyTimeScale) {
    // A screen that pauses the game sets the time scale to 0, and its buttons must still answer.
    const Ref<UGoodsButton> slot =
        AddElement<Image>(root, "Slot", {200, 0, 100, 100})->sceneObject()->AddComponent<UGoodsButton>();
    slot->onClick = [this] { events.push_back("slot click"); };
    slot->onDoubleClick = [this] { events.push_back("slot double"); };
    // Times taken from the scaled clock would fail at both values: at 0 no waiting click would
    // ever fall due, and at 100 one frame would last 100 / 60, or about 1.7 seconds, well past the
    // 0.3 of a long press.
    for (const float scale : {0.0f, 100.0f}) {
        Time::setTimeScale(scale);
        events.clear();
        Tap({50, 50});
        Wait(0.5f);
        Tap({50, 50});
        Tap({50, 50});
        Wait(0.5f);
        InputFeed::Press(0, {50, 50});
        Wait(0.5f);
        InputFeed::Release(0);
        Wait(0.5f);
        Tap({250, 50});
        Wait(0.5f);
        Tap({250, 50});
        Tap({250, 50});
        Wait(0.5f);
        EXPECT_THAT(events, ElementsAre("click", "double", "long", "slot click", "slot double")) << scale;
    }
    // The scale is global and outlasts the fixture, so it is put back for the tests that run after
    // this one.
    Time::setTimeScale(1);
}

} // namespace
} // namespace Vesk
