/*
 * Drives a confirm dialog with simulated taps and stepped frames, then checks its title, its
 * button label and the names its callbacks record. AddDialogParts builds the object tree the view
 * works on, and the fixture adds the view to it afterwards. Requests go in through ShowConfirmView
 * and wait in a queue; a tap, a finished countdown or HideConfirmView closes the one showing and
 * brings up the next. The tests outside the fixture build their own dialog, because they need it
 * hidden before the view is added.
 */
#include "core/files/TPHelper.h"
#include "platform/canvas/Image.h"
#include "platform/device/Time.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "ui_presentation/loading/UMainConfirmView.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// The dialog's parts under `root`; gives the button's label.
Ref<Text> AddDialogParts(const Ref<SceneObject>& root) {
    const Ref<SceneObject> panel = AddElement<RectTransform>(root, "ConfirmPanel", {0, 0, 400, 300})->sceneObject();
    AddElement<Text>(panel, "Title");
    AddElement<Text>(panel, "Msg");
    const Ref<SceneObject> buttons = AddElement<RectTransform>(panel, "Btns", {0, 0, 400, 100})->sceneObject();
    // The middle of this rectangle is (100 + 200 / 2, 0 + 100 / 2) = (200, 50), the point the
    // tests tap. Moving or resizing the button means changing those taps too.
    const Ref<SceneObject> ok = AddElement<Image>(buttons, "OkBtn", {100, 0, 200, 100})->sceneObject();
    ok->AddComponent<Button>();
    return AddElement<Text>(ok, "Text");
}

class ConfirmViewTest : public testing::Test {
protected:
    ConfirmViewTest() {
        // The text under "Second" is the unit in the countdown labels, as in "OK(3s)".
        EXPECT_TRUE(TPHelper::SetI18NContent(R"({"Second": "s"})"));
        label = AddDialogParts(root);
        confirm = root->AddComponent<UMainConfirmView>();
    }

    /// A request that records its confirmation.
    void Ask(std::string name, float okTime = 0) {
        // The name is captured by value because the callback runs long after Ask has returned.
        confirm->ShowConfirmView(
            name, "message", "OK", [this, name] { confirmed.push_back(name); }, okTime);
    }

    std::string Title() const {
        return root->transform()->Find("ConfirmPanel/Title")->sceneObject()->GetComponent<Text>()->text();
    }

    const Ref<SceneObject> root = MakeCanvas("ConfirmView");
    Ref<Text> label;
    Ref<UMainConfirmView> confirm;
    std::vector<std::string> confirmed;
};

TEST_F(ConfirmViewTest, RequestsQueueAndATapConfirmsTheOneShowing) {
    // Adding the view hides the dialog until something is asked.
    EXPECT_FALSE(root->activeSelf());
    Ask("first");
    Ask("second");
    // A request without a callback still takes its turn and closes on a tap; it just records
    // nothing.
    confirm->ShowConfirmView("third", "no callback", "OK", nullptr, 0);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(Title(), "first");
    EXPECT_EQ(label->text(), "OK");

    Tap({200, 50});
    EXPECT_THAT(confirmed, ElementsAre("first"));
    EXPECT_EQ(Title(), "second");
    // Hiding closes "second" without running its callback, so only "first" is ever recorded.
    confirm->HideConfirmView();
    EXPECT_EQ(Title(), "third");
    Tap({200, 50});
    EXPECT_THAT(confirmed, ElementsAre("first"));
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(confirm->isShowing());
}

TEST_F(ConfirmViewTest, ACountdownRelabelsEachSecondAndConfirmsOnTheTickAtItsEnd) {
    // Both times end near 3 s. From 3 the label reaches 0 on the third tick, which also confirms.
    // From 2.5 it starts at 2 and shows 0 at the second tick, with half a second still to run, so
    // the third tick confirms.
    for (const float okTime : {3.0f, 2.5f}) {
        confirmed.clear();
        const float start = Time::time();
        Ask("timed", okTime);
        std::vector<std::string> labels{label->text()};
        // Twenty frames of 0.25 s make 5 s, so a countdown that never confirms fails the test
        // instead of hanging it.
        for (int frame = 0; frame < 20 && confirmed.empty(); ++frame) {
            StepFrames(1, 0.25f);
            if (label->text() != labels.back())
                labels.push_back(label->text());
        }
        if (okTime == 3)
            EXPECT_THAT(labels, ElementsAre("OK(3s)", "OK(2s)", "OK(1s)", "OK(0s)"));
        else
            EXPECT_THAT(labels, ElementsAre("OK(2s)", "OK(1s)", "OK(0s)"));
        EXPECT_THAT(confirmed, ElementsAre("timed"));
        // Seconds summed in floats may fall short of a whole one by a rounding, which costs a frame.
        EXPECT_NEAR(Time::time() - start, 3, 0.3);
    }
}

// On frames that do not divide a second, each refresh came a frame late and the delays added up: a 5 s countdown
// confirmed at 6 s, a 3 s one at 3.6 s.
TEST_F(ConfirmViewTest, LongFramesCountEverySecondAndConfirmOnTime) {
    for (const float frame : {0.3f, 1.0f / 3, 0.45f}) {
        SCOPED_TRACE(frame);
        confirmed.clear();
        const float start = Time::time();
        Ask("timed", 3);
        std::vector<std::string> labels{label->text()};
        while (confirmed.empty() && Time::time() - start < 10) {
            StepFrames(1, frame);
            if (label->text() != labels.back())
                labels.push_back(label->text());
        }
        EXPECT_THAT(labels, ElementsAre("OK(3s)", "OK(2s)", "OK(1s)", "OK(0s)"));
        EXPECT_THAT(confirmed, ElementsAre("timed"));
        // The confirmation may be late by one frame at most, plus a little for rounding. A frame
        // counts for no more than maximumDeltaTime, hence the smaller of the two.
        EXPECT_LT(Time::time() - start, 3 + std::min(frame, Time::maximumDeltaTime) + 0.01f);
    }
}

TEST_F(ConfirmViewTest, ARequestWithoutAPositiveTimeWaitsForItsButtonUnderItsPlainLabel) {
    // NaN is neither above nor below zero, so a check for okTime <= 0 alone would let it through
    // as a time.
    for (const float okTime : {std::nanf(""), -1.0f, 0.0f}) {
        Ask("untimed", okTime);
        StepFrames(12, 0.25f);
        EXPECT_EQ(label->text(), "OK") << okTime;
        EXPECT_TRUE(confirmed.empty()) << okTime;
        // Without this the next request would queue behind this one instead of showing.
        confirm->HideConfirmView();
    }
}

TEST_F(ConfirmViewTest, ACallbackMayShowTheNextRequestOrDestroyTheDialog) {
    confirm->ShowConfirmView(
        "chain", "", "OK",
        [this] {
            // "next" queues behind "chain", which is still showing while its callback runs, and
            // the hide then closes "chain". The tap must not close a second request once the
            // callback returns, or "next" would vanish unseen.
            Ask("next");
            confirm->HideConfirmView();
        },
        0);
    Tap({200, 50});
    EXPECT_EQ(Title(), "next");
    EXPECT_TRUE(confirm->isShowing());

    confirm->HideConfirmView();
    confirm->ShowConfirmView(
        "raises", "", "OK", [] { throw Error("a script's error"); }, 0);
    Ask("after");
    {
        const LogCapture log;
        Tap({200, 50});
        EXPECT_EQ(log.Count("a script's error"), 1);
    }
    EXPECT_EQ(Title(), "after") << "a callback that raises still closes its request";
    confirm->HideConfirmView();

    // The callback destroys the dialog whose button is being tapped, so the view has to survive
    // its own removal in the middle of the call. A Ref to a destroyed object tests false.
    confirm->ShowConfirmView(
        "last", "", "OK", [this] { DestroyImmediate(root); }, 0);
    Tap({200, 50});
    EXPECT_FALSE(root);
}

TEST(ConfirmViewBeforeItsFirstActivationTest, ARequestShownBeforeTheDialogWasEverActiveShowsOnceItIs) {
    EXPECT_TRUE(TPHelper::SetI18NContent(R"({"Second": "s"})"));
    for (const bool isParentHidden : {false, true}) {
        const Ref<SceneObject> layer = MakeCanvas("Layer");
        const Ref<SceneObject> dialog = AddElement<RectTransform>(layer, "Dialog", {0, 0, 400, 300})->sceneObject();
        const Ref<Text> label = AddDialogParts(dialog);
        (isParentHidden ? layer : dialog)->SetActive(false);
        const Ref<UMainConfirmView> confirm = dialog->AddComponent<UMainConfirmView>();
        std::vector<std::string> confirmed;
        confirm->ShowConfirmView(
            "first", "", "OK", [&] { confirmed.push_back("first"); }, 2);
        confirm->ShowConfirmView(
            "second", "", "OK", [&] { confirmed.push_back("second"); }, 0);
        // With the dialog itself switched off, ShowConfirmView has to activate it, as nothing here
        // does. With the parent off it cannot appear until the layer is shown.
        if (isParentHidden) {
            // Three seconds pass unseen, more than the countdown of 2 s, yet the label must still
            // begin at "OK(2s)".
            StepFrames(12, 0.25f);
            layer->SetActive(true);
        }
        StepFrames(1, 0.25f);
        EXPECT_TRUE(dialog->activeInHierarchy()) << isParentHidden;
        EXPECT_EQ(label->text(), "OK(2s)") << "the countdown starts when it can be seen, " << isParentHidden;
        // Another 3 s carry the countdown past its end; "second" has no time, so it stays up under
        // its plain label.
        StepFrames(12, 0.25f);
        EXPECT_THAT(confirmed, ElementsAre("first")) << isParentHidden;
        EXPECT_EQ(label->text(), "OK") << isParentHidden;
        Tap({200, 50});
        // If the button had been hooked up twice, a single tap would record "second" twice.
        EXPECT_THAT(confirmed, ElementsAre("first", "second")) << "one tap, one confirmation, " << isParentHidden;
        EXPECT_FALSE(dialog->activeSelf()) << isParentHidden;
        DestroyImmediate(layer);
    }
}

// A dialog template that holds a second copy of the component, of which the main component uses the first.
TEST(ConfirmViewBeforeItsFirstActivationTest, ASecondCopyOnTheDialogLeavesTheRequestShowing) {
    EXPECT_TRUE(TPHelper::SetI18NContent(R"({"Second": "s"})"));
    for (const bool isParentHidden : {false, true}) {
        const Ref<SceneObject> layer = MakeCanvas("Layer");
        const Ref<SceneObject> dialog = AddElement<RectTransform>(layer, "Dialog", {0, 0, 400, 300})->sceneObject();
        AddDialogParts(dialog);
        (isParentHidden ? layer : dialog)->SetActive(false);
        const Ref<UMainConfirmView> confirm = dialog->AddComponent<UMainConfirmView>();
        dialog->AddComponent<UMainConfirmView>();
        // Capturing starts after both components are added, so the message counted below comes
        // from the dialog's activation, not from AddComponent.
        LogCapture log;
        std::vector<std::string> confirmed;
        confirm->ShowConfirmView(
            "first", "", "OK", [&] { confirmed.push_back("first"); }, 0);
        if (isParentHidden)
            layer->SetActive(true);
        StepFrames(2, 0.25f);
        EXPECT_TRUE(dialog->activeInHierarchy()) << isParentHidden;
        Tap({200, 50});
        EXPECT_THAT(confirmed, ElementsAre("first")) << isParentHidden;
        EXPECT_EQ(log.Count("holds a second confirm view"), 1) << isParentHidden;
        // The extra copy is removed, and the one holding the request stays.
        EXPECT_EQ(dialog->GetComponents<UMainConfirmView>().size(), 1u) << isParentHidden;
        DestroyImmediate(layer);
    }
}

} // namespace
} // namespace Vesk
