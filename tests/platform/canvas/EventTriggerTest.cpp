/*
 * Checks how an EventTrigger sits in the path of pointer events: Inner is hit, Panel holds the
 * trigger, and the Outer button is the parent above both. Events rise from Inner and stop at the
 * first object that handles them, so the button's click count tells whether the trigger took the
 * click. On builds the trigger's entries, and note makes callbacks that log their calls in order.
 */
#include "platform/canvas/EventTrigger.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "support/CanvasFixture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

// Wraps one callback in a new entry. Two entries may have the same kind, and both are then called
// in list order.
Ref<EventTrigger::Entry> On(EventTriggerType kind, Delegate<void(Ref<PointerEvent>)> callback) {
    const Ref<EventTrigger::Entry> entry = New<EventTrigger::Entry>();
    entry->eventID = kind;
    entry->callback += callback;
    return entry;
}

TEST(EventTriggerTest, EntriesTakeTheEventsThatRiseFromBelowAndStopThem) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Button> outer = AddElement<Button>(root, "Outer", {0, 0, 200, 200});
    AddElement<Image>(outer->sceneObject(), "Panel", {0, 0, 200, 200});
    const Ref<SceneObject> panel = root->transform()->Find("Outer/Panel")->sceneObject();
    const Ref<Image> inner = AddElement<Image>(panel, "Inner", {50, 50, 100, 100});
    const Ref<EventTrigger> trigger = panel->AddComponent<EventTrigger>();

    std::vector<std::string> seen;
    int outerClicks = 0;
    outer->onClick += [&] { ++outerClicks; };
    const auto note = [&](std::string name) {
        // Takes name by value, since the lambda outlives the call to note, and seen by reference.
        // The suffix marks a null event, which is what Select passes.
        return [&seen, name](Ref<PointerEvent> event) { seen.push_back(name + (event ? "" : " without event")); };
    };
    trigger->triggers = {
        On(EventTriggerType::PointerDown, note("down")), On(EventTriggerType::PointerClick, note("click")),
        On(EventTriggerType::PointerClick, note("second click")), On(EventTriggerType::Select, note("select"))};
    StepFrames();

    Tap({100, 100});
    EXPECT_THAT(seen, ElementsAre("select without event", "down", "click", "second click"));
    EXPECT_EQ(outerClicks, 0) << "the trigger takes the click, as the first handler on the way up";

    // A callback that empties the list and destroys the trigger ends cleanly.
    seen.clear();
    trigger->triggers = {On(EventTriggerType::PointerClick,
                            [&](Ref<PointerEvent>) {
                                // The list is emptied while it is being run through. The second
                                // entry must still be called for this click, so the run can't
                                // depend on the live list.
                                trigger->triggers.clear();
                                Destroy(trigger);
                            }),
                         On(EventTriggerType::PointerClick, note("click"))};
    Tap({100, 100});
    StepFrames();
    EXPECT_THAT(seen, ElementsAre("click"));
    Tap({100, 100});
    EXPECT_EQ(outerClicks, 1) << "once it is gone the click rises to the button";
}

} // namespace
} // namespace Vesk
