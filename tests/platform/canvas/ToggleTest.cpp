/*
 * Taps toggles, alone and in a group, and checks their state and the order in which their
 * listeners are told. MakeToggle builds each one with a listener that adds a line such as "A off"
 * to a shared list, so one comparison covers both which toggles changed and in what order. Toggles
 * start out on, which is why a test that wants one on in a group first turns the other off
 * silently.
 */
#include "platform/canvas/Toggle.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/ToggleGroup.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

class ToggleTest : public testing::Test {
protected:
    Ref<Toggle> MakeToggle(std::string name, float x) {
        const Ref<Image> box = AddElement<Image>(root, name, {x, 0, 50, 50});
        const Ref<Toggle> toggle = box->sceneObject()->AddComponent<Toggle>();
        toggle->graphic = AddElement<Image>(box->sceneObject(), "Check", {10, 10, 30, 30});
        // The check mark covers the middle of the box, where the taps land, so it must not take
        // them from the toggle.
        toggle->graphic->raycastTarget = false;
        // The name is captured by value, since the listener outlives this call.
        toggle->onValueChanged += [this, name](bool isOn) { events.push_back(name + (isOn ? " on" : " off")); };
        return toggle;
    }

    const Ref<SceneObject> root = MakeCanvas();
    std::vector<std::string> events;
};

TEST_F(ToggleTest, ATapSwitchesItAndItsGraphicFollows) {
    const Ref<Toggle> toggle = MakeToggle("A", 0);
    StepFrames();
    Tap({25, 25});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(toggle->graphic->enabled());
    Tap({25, 25});
    EXPECT_TRUE(toggle->graphic->enabled());

    toggle->SetIsOnWithoutNotify(false);
    toggle->interactable = false;
    // The toggle is off, so a tap that got through would turn it on and add a third event. The
    // silent change above adds none either.
    Tap({25, 25});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_THAT(events, ElementsAre("A off", "A on"));
}

TEST_F(ToggleTest, AGroupKeepsOneOnUnlessItAllowsNone) {
    const Ref<ToggleGroup> group = root->AddComponent<ToggleGroup>();
    const Ref<Toggle> a = MakeToggle("A", 0);
    const Ref<Toggle> b = MakeToggle("B", 100);
    // A toggle that joins while on turns the others off, so B goes off first and A stays the one
    // that is on.
    b->SetIsOnWithoutNotify(false);
    a->setGroup(group);
    b->setGroup(group);
    StepFrames();

    Tap({125, 25});
    EXPECT_THAT(events, ElementsAre("A off", "B on"));
    Tap({125, 25});
    EXPECT_TRUE(b->isOn()) << "the last one on stays on";
    EXPECT_THAT(group->ActiveToggles(), ElementsAre(b));

    group->allowSwitchOff = true;
    Tap({125, 25});
    EXPECT_FALSE(group->AnyTogglesOn());

    // A toggle that joins while on takes over.
    b->setIsOn(true);
    const Ref<Toggle> c = MakeToggle("C", 200);
    c->setGroup(group);
    EXPECT_FALSE(b->isOn());
    // B leaves the group while off, so turning it on afterwards concerns no other toggle.
    b->setGroup(nullptr);
    b->setIsOn(true);
    EXPECT_TRUE(c->isOn()) << "a toggle that left no longer turns the others off";
}

// A listener of the toggle that went off, which raised, kept the one that came on from telling its own: its tab stayed
// on with nothing shown, and a tap on it did nothing.
TEST_F(ToggleTest, AListenerThatRaisesAsItsToggleGoesOffLeavesTheNewOneItsCall) {
    const Ref<ToggleGroup> group = root->AddComponent<ToggleGroup>();
    const Ref<Toggle> a = MakeToggle("A", 0);
    const Ref<Toggle> b = MakeToggle("B", 100);
    b->SetIsOnWithoutNotify(false);
    a->setGroup(group);
    b->setGroup(group);
    // This listener comes after the recording one, so "A off" is noted before it raises.
    a->onValueChanged += [](bool) { throw Error("a tab that cannot close"); };
    StepFrames();

    // The capture has to exist before the tap, because the error ends up in the log and does not
    // leave Tap.
    const LogCapture log;
    Tap({125, 25});
    EXPECT_THAT(events, ElementsAre("A off", "B on"));
    EXPECT_THAT(group->ActiveToggles(), ElementsAre(b));
    EXPECT_EQ(log.Count("a tab that cannot close"), 1);
}

} // namespace
} // namespace Vesk
