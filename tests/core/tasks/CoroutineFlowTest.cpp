#include "core/tasks/CoroutineFlow.h"

#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/device/Time.h"
#include "platform/object/Error.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

std::string events;
int firstFrame = 0;

/// What happened, by the frame of the test.
void Note(const char* what) {
    events += what + std::to_string(Time::frameCount() - firstFrame) + ' ';
}

Routine Last(int frames, const char* what) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    Note(what);
}

CoroutineFlow::CoroutineDelegate Lasting(int frames, const char* what) {
    return [=] { return Last(frames, what); };
}

class CoroutineFlowTest : public testing::Test {
protected:
    CoroutineFlowTest() {
        events.clear();
        firstFrame = Time::frameCount();
    }
};

using BaseCoroutineHelperTest = CoroutineFlowTest;

TEST_F(BaseCoroutineHelperTest, StopsAndDestroysCoresApart) {
    const Testing::LogCapture log;
    const auto host = CoroutineHelper::Instance();
    host->StartCoroutine("Loads", Last(1, "stopped"));
    host->StartCoroutine(Last(1, "default"));
    const auto core = SceneObject::Find("/CoroutineHelper/Loads");

    host->DestroyCoroutineCore("Loads");
    host->StopAllCoroutines("Loads");
    host->StopCoroutine("Loads", Ref<Task>());
    host->StartCoroutine("Loads", Last(1, "fresh"));
    StepFrames();

    EXPECT_EQ(events, "default1 fresh1 ");
    EXPECT_TRUE(core.identity() && !core);
    EXPECT_EQ(log.Count("Not have this coreName:Loads") + log.Count("error coreName:Loads"), 2);
}

// Made again by name, a core left the one before it running apart: its tasks could no longer be stopped, by name or all
// together.
TEST_F(BaseCoroutineHelperTest, ACoreMadeAgainIsTheOneThatRuns) {
    const auto host = CoroutineHelper::Instance();
    host->StartCoroutine("Twice", Last(2, "kept"));
    const auto running = host->GetCoroutineCore("Twice");
    EXPECT_EQ(host->CreateCoroutineCore("Twice"), running);
    const Ref<Transform> hostObject = SceneObject::Find("/CoroutineHelper")->transform();
    int named = 0;
    for (int i = 0; i < hostObject->childCount(); ++i)
        named += hostObject->GetChild(i)->sceneObject()->name() == "Twice";
    EXPECT_EQ(named, 1);
    host->StopAllCoroutines();
    host->StartCoroutine("Twice", Last(1, "after"));
    host->DestroyCoroutineCore("Twice");
    StepFrames(3);
    EXPECT_EQ(events, "");
}

TEST_F(BaseCoroutineHelperTest, ADestroyedHostIsMadeAgain) {
    const auto host = CoroutineHelper::Instance();
    host->StartCoroutine(Last(0, "before"));
    DestroyImmediate(SceneObject::Find("/CoroutineHelper"));
    ASSERT_TRUE(host->StartCoroutine("Loads", Last(1, "after")));
    StepFrames();
    EXPECT_EQ(events, "before0 after1 ");
    EXPECT_TRUE(SceneObject::Find("/CoroutineHelper/Loads"));
}

// A core that a script deactivated, or whose host it did, refused every later task with an error, and a load that runs
// on it was never started nor answered.
TEST_F(BaseCoroutineHelperTest, ADeactivatedCoreTakesTasksAgain) {
    const Testing::LogCapture log;
    const auto host = CoroutineHelper::Instance();
    host->StartCoroutine("Loads", Last(1, "stopped"));
    const Ref elsewhere = SceneObject::Create("Inactive");
    elsewhere->SetActive(false);
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"core", [] { SceneObject::Find("/CoroutineHelper/Loads")->SetActive(false); }},
        {"host", [] { SceneObject::Find("/CoroutineHelper")->SetActive(false); }},
        {"moved", [&] { SceneObject::Find("/CoroutineHelper/Loads")->transform()->SetParent(elsewhere->transform()); }},
    };
    for (const auto& [way, deactivate] : ways) {
        deactivate();
        EXPECT_TRUE(host->StartCoroutine("Loads", Last(1, way))) << way;
        StepFrames();
    }
    EXPECT_EQ(events, "core1 host2 moved3 ");
    EXPECT_EQ(log.Count("cannot start on the inactive object"), 0);
    DestroyImmediate(elsewhere);
}

// A core made again by name is the one there, and a script that had deactivated that core, or moved it away, made it
// again to have one that takes tasks: it was handed the inactive one, which refused them.
TEST_F(BaseCoroutineHelperTest, ACoreMadeAgainAfterItWasDeactivatedTakesTasks) {
    const Testing::LogCapture log;
    const auto host = CoroutineHelper::Instance();
    const Ref elsewhere = SceneObject::Create("Inactive");
    elsewhere->SetActive(false);
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"core", [] { SceneObject::Find("/CoroutineHelper/Made")->SetActive(false); }},
        {"host", [] { SceneObject::Find("/CoroutineHelper")->SetActive(false); }},
        {"moved", [&] { SceneObject::Find("/CoroutineHelper/Made")->transform()->SetParent(elsewhere->transform()); }},
    };
    host->CreateCoroutineCore("Made");
    for (const auto& [way, deactivate] : ways) {
        deactivate();
        const Ref<BaseCoroutineHelper::CoroutineCore> core = host->CreateCoroutineCore("Made");
        EXPECT_EQ(core, host->GetCoroutineCore("Made")) << way;
        EXPECT_TRUE(core->StartCoroutine(Last(1, way))) << way;
        StepFrames();
    }
    EXPECT_EQ(events, "core1 host2 moved3 ");
    EXPECT_EQ(log.Count("cannot start on the inactive object"), 0);
    host->DestroyCoroutineCore("Made");
    DestroyImmediate(elsewhere);
}

TEST_F(CoroutineFlowTest, RunsStepsInTurnAndCanStartAgainFromItsCallback) {
    const auto flow = New<CoroutineFlow>();
    flow->Start({{{Lasting(2, "slow"), Lasting(0, "quick")}, {[] { return Routine(); }}}}, [flow] {
        Note("done");
        flow->Start({{{Lasting(0, "x")}, {Lasting(0, "y")}}}, [] { Note("again"); });
    });
    StepFrames(10);
    EXPECT_EQ(events, "quick1 slow3 done4 x5 y6 again6 ");
}

TEST_F(CoroutineFlowTest, ATaskOfAnEarlierStartDoesNotFinishAStepOfTheNewOne) {
    const auto flow = New<CoroutineFlow>();
    flow->Start({{{Lasting(1, "old")}, {Lasting(0, "never")}}}, [] { Note("never"); });
    flow->Start({{{Lasting(3, "slow")}, {Lasting(0, "next")}}}, [] { Note("done"); });
    StepFrames(8);
    EXPECT_EQ(events, "old2 slow4 next5 done5 ");
}

TEST_F(CoroutineFlowTest, ATaskThatRaisesEndsAndTheFlowGoesOn) {
    const Testing::LogCapture log;
    const auto raising = []() -> Routine { throw Error("no routine"); };
    const auto failing = []() -> Routine {
        co_await NextFrame();
        throw Error("half-way");
    };
    New<CoroutineFlow>()->Start({{{raising, failing}, {Lasting(0, "next")}}}, [] { Note("done"); });
    StepFrames(5);
    EXPECT_EQ(events, "next3 done3 ");
    EXPECT_EQ(log.Count("CoroutineFlow task error (no routine)"), 1);
    EXPECT_EQ(log.Count("CoroutineFlow task error (half-way)"), 1);
}

// A delegate that gives its flow other steps has ended the step that it belonged to: the rest of that step no longer
// starts, as a task of it once did after the flow had moved on.
TEST_F(CoroutineFlowTest, ADelegateThatStartsItsFlowAgainEndsTheRestOfItsStep) {
    const auto flow = New<CoroutineFlow>();
    const CoroutineFlow::CoroutineDelegate restart = [flow] {
        flow->Start({{{Lasting(0, "new")}}}, [] { Note("done"); });
        return Last(0, "restarting");
    };
    flow->Start({{{restart, Lasting(0, "stale")}}}, [] { Note("never"); });
    StepFrames(4);
    EXPECT_EQ(events, "restarting1 new1 done1 ");
}

// A script's step that returns nothing has no routine, as a native one that returns none: it ends without an error.
TEST_F(CoroutineFlowTest, AScriptsStepWithoutARoutineEndsQuietly) {
    const Testing::LogCapture log;
    Testing::Script script;
    script.Set("flow", New<CoroutineFlow>());
    script.Set("after", Lasting(0, "after"));
    script.Run("flow:Start({{function() end}, {after}}, function() done = true end)");
    StepFrames(3);
    EXPECT_EQ(events, "after2 ");
    EXPECT_TRUE(script.vm->Globals()->Get<bool>("done"));
    EXPECT_EQ(log.Count("CoroutineFlow task error"), 0);
}

TEST_F(CoroutineFlowTest, AssertsOnEmptySteps) {
    const Testing::LogCapture log;
    New<CoroutineFlow>()->Start(CoroutineFlow::Steps(), [] { Note("none"); });
    New<CoroutineFlow>()->Start(CoroutineFlow::Steps(1), [] { Note("never"); });
    StepFrames(2);
    EXPECT_EQ(events, "none0 ");
    EXPECT_GE(log.Count("Assert comparison not pass!! #"), 1);
}

// A task stopped from outside, by a script or at quit, once left its flow waiting for good: the finish never came.
TEST_F(CoroutineFlowTest, AStoppedTaskEndsItsFlowOnceWithoutItsLaterSteps) {
    const std::vector<std::pair<const char*, Action>> stops = {
        {"StopAll", [] { CoroutineHelper::Instance()->StopAllCoroutines(); }},
        {"DestroyCore", [] { CoroutineHelper::Instance()->DestroyCoroutineCore("MainCoroutine"); }},
    };
    const Testing::LogCapture log;
    for (const auto& [name, stop] : stops) {
        events.clear();
        firstFrame = Time::frameCount();
        const auto flow = New<CoroutineFlow>();
        flow->Start({{{Lasting(3, "slow"), Lasting(4, "slower")}, {Lasting(0, "never")}}}, [] { Note("done"); });
        StepFrames(1);
        stop();
        StepFrames(8);
        EXPECT_EQ(events, "done2 ") << name;
        flow->Start({{{Lasting(0, "again")}}}, [] { Note("over"); });
        StepFrames(2);
        EXPECT_EQ(events, "done2 again10 over10 ") << name << ": the flow starts anew";
    }
    // The same line again within a few is not written twice.
    EXPECT_EQ(log.Count("[CoroutineFlow] A task was stopped before it ended"), 1);
}

} // namespace
} // namespace Vesk
