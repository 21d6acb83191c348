/*
 * Exercises the GPU frame timer that all cameras share, and the tracer component that logs an
 * object's path and notes when it is destroyed. Each test starts without the timer of the test
 * before it, so settings that decide how the timer comes up must be applied before the test first
 * asks for the instance. Stepped frames then let the cameras render, and the checks read the
 * timer's counters and the captured log.
 */
#include "diagnostics/overlays/RenderTiming.h"

#include "diagnostics/overlays/InGameStats.h"
#include "platform/device/Settings.h"
#include "platform/scene/ManualFrames.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;
using Testing::LogCapture;

/// Each test makes the shared timer anew, on a device with timing unless it says otherwise.
class RenderTimingTest : public Test {
protected:
    RenderTimingTest() {
        Testing::DestroyLoadedSceneObjects();
        Settings::Set("graphics.gpuTiming", {});
        DestroyImmediate(RenderTiming::instance()->sceneObject());
    }

    // The setting is global to the process, so a value such as "unsupported" would otherwise reach
    // the tests that run later.
    ~RenderTimingTest() override { Settings::Set("graphics.gpuTiming", {}); }
};

using GoProTest = RenderTimingTest;

TEST_F(RenderTimingTest, BracketsEachFrameOnceAtTheFirstCamera) {
    Testing::MakeCamera("A");
    Testing::MakeCamera("B");
    const Ref timing = RenderTiming::instance();
    if (!timing->isSupported())
        GTEST_SKIP() << "the driver has no timer queries";
    StepFrames(1);
    // The counters are back at zero once each camera has had its turn, so a remainder here would
    // mean that a camera was missed or counted twice.
    EXPECT_EQ(timing->preRenderCount(), 0) << "both cameras rendered";
    EXPECT_EQ(timing->postRenderCount(), 0);
    StepFrames(5);
    EXPECT_GT(timing->deltaTime(), 0);
    EXPECT_LT(timing->deltaTime(), 1);
}

TEST_F(RenderTimingTest, WithoutSupportItStepsAside) {
    const LogCapture log;
    // This has to precede the call of instance(), because the timer decides on its support when it
    // is made.
    Settings::Set("graphics.gpuTiming", "unsupported");
    Testing::MakeCamera("A");
    const Ref timing = RenderTiming::instance();
    EXPECT_FALSE(timing->enabled());
    // The plug-in keeps the last interval that it measured, in an earlier test of this process for one.
    const float measured = timing->deltaTime();
    StepFrames(2);
    EXPECT_EQ(timing->preRenderCount(), 0) << "nothing registered";
    EXPECT_EQ(timing->deltaTime(), measured) << "nothing measured";
    EXPECT_THAT(log.lines(), IsEmpty());

    // The same timer sees the changed setting on its next read. A direct caller gets the error,
    // while the overlay catches it and goes on drawing.
    Settings::Set("graphics.gpuTiming", "missing");
    EXPECT_THROW(timing->deltaTime(), Error);
    const Ref stats = Testing::MakeCamera("B")->sceneObject()->AddComponent<InGameStats>();
    StepFrames(2);
    EXPECT_GE(log.Count("RenderTimingPlugin is not in this build"), 1) << "the overlay shows 0 and logs";
}

TEST_F(RenderTimingTest, LogsOnceASecondAndForgetsTheCamerasWhenDestroyed) {
    const LogCapture log;
    Testing::MakeCamera("A");
    const Ref object = SceneObject::Create("Timer");
    // An inactive object lets logTiming be set before the component starts.
    object->SetActive(false);
    const Ref timing = object->AddComponent<RenderTiming>();
    timing->logTiming = true;
    object->SetActive(true);
    if (!timing->enabled())
        GTEST_SKIP() << "the driver has no timer queries";
    // 125 frames of 1/60 s make about 2.08 s, enough for two lines but not three.
    StepFrames(125, 1.0f / 60);
    EXPECT_EQ(log.Count("Render time: "), 2);
    timing->setEnabled(false);
    // Another 70 frames pass 1.16 s, so an enabled timer would have logged a third line.
    StepFrames(70, 1.0f / 60);
    EXPECT_EQ(log.Count("Render time: "), 2);
    StepFrames(1);
    EXPECT_EQ(timing->preRenderCount(), 0) << "the callbacks stay while it is disabled";
    DestroyImmediate(object);
    // Camera A still renders here, which would run any callback left behind by the destroyed
    // timer.
    StepFrames(2);
}

TEST_F(GoProTest, LogsThePathAndTheNotesOfAnArmedObject) {
    const LogCapture log;
    const Ref root = SceneObject::Create("Root");
    const Ref bag = SceneObject::Create("Bag");
    bag->transform()->SetParent(root->transform());
    const Ref item = SceneObject::Create("Item");
    item->transform()->SetParent(bag->transform());
    const Ref tracer = item->AddComponent<GoPro>();
    tracer->Active(true);
    tracer->Desc("a");
    tracer->Desc("b");
    const Ref quiet = SceneObject::Create("Quiet");
    quiet->transform()->SetParent(root->transform());
    quiet->AddComponent<GoPro>()->Desc("never");
    // Destruction is deferred to the frame stepped next, and takes the children along with the
    // root.
    Destroy(root);
    StepFrames(1);
    EXPECT_EQ(log.Count("是谁杀了我 Root/Bag/Item\n 记住我的遗言: a\nb\n"), 1);
    EXPECT_EQ(log.Count("never"), 0);
}

} // namespace
} // namespace Vesk
