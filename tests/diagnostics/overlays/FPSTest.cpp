/*
 * Runs the frame rate overlay and its companion statistics overlay on a clock that the tests step
 * by hand, and reads back the text and figures they would show. Frames of a chosen length take the
 * place of waiting, so each refresh or one-second window ends at a known frame. Input is injected
 * in the same way and takes effect only when a frame is stepped. Lua scripts serve as the hook
 * that answers the overlay's requests, and the last two tests run the sample game's own scripts
 * that react to keys.
 */
#include "diagnostics/overlays/FPS.h"

#include "diagnostics/overlays/InGameStats.h"
#include "diagnostics/overlays/RenderTiming.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/InputField.h"
#include "platform/device/Input.h"
#include "platform/device/MemoryFigures.h"
#include "platform/device/Screen.h"
#include "platform/device/Time.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"
#include "support/Allocations.h"
#include "support/Content.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/Script.h"
#include "world/camera/GameCameraManager.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

/// A press and a release at a point given from the top left, in two frames.
void Click(float x, float y) {
    // Input counts y from the bottom: with a height of 720, a point 25 below the top goes in as
    // 695. Press and release need a frame each, or the overlay would not see the button held.
    const Vector2 at(x, static_cast<float>(Screen::height()) - y);
    InputFeed::Press(1, at);
    StepFrames(1);
    InputFeed::Release(1);
    StepFrames(1);
}

/// Overlays and cameras of earlier tests would take the clicks and the camera list.
class FPSTest : public Test {
protected:
    // Runs before each test of the fixture. The size is set again because some tests change what
    // the screen shows, and both the click positions and the state line depend on 1280x720.
    FPSTest() {
        Testing::DestroyLoadedSceneObjects();
        // The stats overlay of an earlier test leaves its render timer among the lasting objects, timing every frame
        // of the next: a test of many frames then takes half again as long.
        for (const Ref<Component>& timing : SceneManager::FindComponents(TypeRef(&TypeOf<RenderTiming>())))
            DestroyImmediate(timing->sceneObject());
        Screen::SetSize(1280, 720);
    }
};

// Adds nothing but a suite name; the cleaning comes from the base class's constructor.
class SampleOverlaysTest : public FPSTest {};

TEST_F(FPSTest, ASteadyFrameWithBothOverlaysOpenAllocatesNothing) {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "under the sanitizers every malloc counts, the graphics driver's own too";
#endif
    Screen::SetSize(1280, 720);
    const Ref<Camera> camera = Testing::MakeCamera("Main");
    camera->sceneObject()->AddComponent<InGameStats>();
    const Ref fps = SceneObject::Create("Overlay")->AddComponent<FPS>();
    fps->updateMemUseInfoTime = 1000;
    StepFrames(2);
    Click(40, 25);
    ASSERT_TRUE(fps->isShowingInfo());
    // Lets buffers that grow during the first frames reach their size before the count is taken.
    StepFrames(30);
    const int64_t before = Testing::AllocationCount();
    StepFrames(3);
    EXPECT_EQ(Testing::AllocationCount(), before);
}

TEST_F(FPSTest, CountsWholeSecondsAndNeverShowsARateBelowZero) {
    const Ref fps = SceneObject::Create("Overlay")->AddComponent<FPS>();
    fps->updateMemUseInfoTime = 1000;
    // Whether or not the first frame is counted, a window of one whole second ends with it.
    StepFrames(1, 1);
    // 1/64 is exact in binary, so 64 frames add up to one second with no rounding and end the
    // window on the last of them.
    StepFrames(64, 1.0f / 64);
    EXPECT_EQ(fps->shownFrameRate(), 64);
    StepFrames(1, 0.75f);
    // 2 / 1.25 = 1.6, shown as 1 and not rounded up. The 0.25 s beyond the second carries over:
    // with the next 0.75 s it completes a window, and the carried frame and the new one give 2.
    StepFrames(1, 0.5f);
    EXPECT_EQ(fps->shownFrameRate(), 1) << "two frames in 1.25 s, and the next window starts with one";
    StepFrames(1, 0.75f);
    EXPECT_EQ(fps->shownFrameRate(), 2);
    // 1 / 2.5 = 0.4, shown as 0. Taking a carried frame away from so short a count must not lead
    // below zero.
    StepFrames(1, 2.5f);
    EXPECT_EQ(fps->shownFrameRate(), 0) << "one frame of 2.5 s";
}

TEST_F(FPSTest, TheStateLineSurvivesABadAnswerAndNoCamera) {
    const Ref fps = SceneObject::Create("Overlay")->AddComponent<FPS>();
    // Answers the memory request with text that is no number, which has to come out as 0, and any
    // other request with nothing.
    fps->processLuaRequest = [](const std::string& request) { return request == "MEM" ? "lots" : ""; };
    fps->updateMemUseInfoTime = 0.5f;
    // 40 frames of 1/60 s are about 0.67 s, enough for one refresh at an interval of 0.5 s and too
    // short for a second.
    StepFrames(40, 1.0f / 60);
    EXPECT_THAT(fps->memoryLine(), HasSubstr(" LM:0 "));
    EXPECT_THAT(fps->stateLine(), StartsWith("RS:0x0 1280x720 HD:True AA:True LOD:Max QL:0 CHD:"));
    // Space before the number and a line break after it must not spoil the reading.
    fps->processLuaRequest = [](const std::string&) { return " 12.5\n"; };
    StepFrames(40, 1.0f / 60);
    EXPECT_THAT(fps->memoryLine(), HasSubstr(" LM:12.5 "));
}

TEST_F(FPSTest, TheStateLineGivesTheSizeOfTheRigsCamera) {
    Screen::SetSize(1280, 720);
    const Ref fps = SceneObject::Create("Overlay")->AddComponent<FPS>();
    fps->updateMemUseInfoTime = 0.5f;
    // Another camera tagged as the main one is not the game's.
    const Ref<Camera> other = Testing::MakeCamera("Other");
    other->sceneObject()->tag = "MainCamera";
    StepFrames(40, 1.0f / 60);
    // The tag alone does not make a camera count, so the size stays 0x0 although one is rendering.
    EXPECT_THAT(fps->stateLine(), StartsWith("RS:0x0 1280x720 "));

    const Ref<Camera> game = Testing::MakeCamera("Game");
    // Half the width and a quarter of the height of 1280x720 give the 640x180 expected below.
    game->rect = Rect(0, 0, 0.5f, 0.25f);
    game->sceneObject()->AddComponent<GameCameraManager>()->AwakeProc();
    StepFrames(40, 1.0f / 60);
    EXPECT_THAT(fps->stateLine(), StartsWith("RS:640x180 1280x720 "));
    // The rig keeps itself and its targets across scene loads.
    for (const Ref<SceneObject>& root : SceneManager::PersistentScene()->GetRootObjects())
        if (root->name() == "Game" || root->name() == "_GameCameraTargets_")
            DestroyImmediate(root);
}

TEST_F(FPSTest, TheMemoryLineCountsTheScriptsHeap) {
    Testing::Script script;
    // A global keeps the 8 MiB string from being collected until the script clears it.
    script.Run("held = string.rep('x', 8 * 1024 * 1024)");
    EXPECT_GE(MemoryFigures::scriptHeapMemory(), 8 * 1024 * 1024);
    const Ref fps = SceneObject::Create("Overlay")->AddComponent<FPS>();
    fps->updateMemUseInfoTime = 0.5f;
    StepFrames(40, 1.0f / 60);
    const std::string line = fps->memoryLine();
    const size_t at = line.find(" MU:");
    // Stops the test here when the label is missing: npos + 4 wraps round to 3, and a number would
    // be read from the wrong place.
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::stof(line.substr(at + 4)), 8.0f) << line;
    // Clearing the global is not enough, as the memory is given back only when the collector runs.
    script.Run("held = nil collectgarbage()");
    EXPECT_LT(MemoryFigures::scriptHeapMemory(), 4 * 1024 * 1024);
}

TEST_F(FPSTest, AHookThatRaisesLeavesTheMemoryLineAndRefreshesOnTime) {
    const Testing::LogCapture log;
    Testing::Script script;
    script.Run(R"(
        local host = native.SceneObject("Overlay")
        native.FPS.AddMe(host)
        native.FPS.instance.updateMemUseInfoTime = 0.5
        native.FPS.instance.processLuaRequest = function(request) error("no answer to " .. request) end
    )");
    // The refresh falls due after about 30 of the 40 frames. If the error kept the timer from
    // starting again, each of the remaining frames would ask once more and the count would be
    // above 1.
    StepFrames(40, 1.0f / 60);
    EXPECT_THAT(FPS::instance->memoryLine(), HasSubstr(" LM:0 "));
    EXPECT_EQ(log.Count("no answer to MEM"), 1) << "refreshed once, not again in every later frame";
}

TEST_F(FPSTest, ClicksReachLuaOnceEach) {
    Screen::SetSize(1280, 720);
    Testing::MakeCamera("Main");
    Testing::Script script;
    // The hook records each request in order, so that the test can tell a missing click from one
    // that was handled twice.
    script.Run(R"(
        requests = {}
        local host = native.SceneObject("Overlay")
        native.FPS.AddMe(host)
        native.FPS.instance.processLuaRequest = function(request)
            requests[#requests + 1] = request
            return request == "MEM" and "3.5" or "answer to " .. request
        end
        native.FPS.instance.logContent = "第一行\nsecond line"
    )");
    const Ref fps = FPS::instance;
    ASSERT_TRUE(fps);
    StepFrames(90, 1.0f / 60);
    EXPECT_FALSE(fps->isShowingInfo());
    Click(40, 25);
    ASSERT_TRUE(fps->isShowingInfo()) << "the toggle at (30, 20), 45 wide and 26 high";
    Click(210, 10);
    Click(510, 10);
    StepFrames(2);
    // The click at 210 asks for GC and the one at 510 for CPROC|IGSS. customAnswer then holds the
    // reply to the second.
    EXPECT_EQ(script.Run("return table.concat(requests, ',')").Get<std::string>(), "GC,CPROC|IGSS");
    EXPECT_EQ(fps->customAnswer(), "answer to CPROC|IGSS");

    Click(210, 10);
    StepFrames(2);
    EXPECT_EQ(script.Run("return #requests").Get<int>(), 2) << "the button hides for a second after its action";
    // 70 frames of 1/60 s are about 1.17 s, just past the second for which the button is hidden.
    StepFrames(70, 1.0f / 60);
    Click(210, 10);
    StepFrames(2);
    EXPECT_EQ(script.Run("return #requests").Get<int>(), 3);

    // The first two values place the toggle and the third is its width, so it now covers x from
    // 500 to 545. The old point at 40 misses it and the info stays open; a click at 505 closes it.
    script.Run("native.FPS.instance.uiValues = {500, 0, 45}");
    StepFrames(2);
    Click(40, 25);
    EXPECT_TRUE(fps->isShowingInfo()) << "a short layout table moves the toggle, and breaks nothing";
    Click(505, 5);
    EXPECT_FALSE(fps->isShowingInfo());
    Click(505, 5);
    script.Run("native.FPS.instance.uiValues = {30, 20, 45, 10, 100, 0, 60, 0, 50, 10, 10, 5, 3}");
    Click(440, 10);
    StepFrames(400, 1.0f / 60);
    StepFrames(1);
    // The picture is written only when the environment names a folder for it; an ordinary run
    // leaves no file.
    if (const char* folder = std::getenv("VESK_PICTURES"))
        WriteFileAtomically(std::string(folder) + "/frame-rate.png", Graphics::Capture()->EncodeToPNG());
}

} // namespace
} // namespace Vesk

namespace Vesk {
namespace {

TEST_F(SampleOverlaysTest, TheOKeySwitchesBothOverlays) {
    Testing::MakeCamera("Main");
    Testing::Script script;
    script.Set("path", Testing::SourcePath("sample/content/Arbor/Lua/lua.ab/game.overlays.lua"));
    script.Run("overlays = dofile(path)");
    // The script's update is called once while the key is down, so one press switches once
    // although the key is held for several frames. The frame after the release lets the next press
    // count as a new one.
    const auto press = [&] {
        InputFeed::SetKey(Key::O, true);
        StepFrames(1);
        script.Run("overlays.update()");
        StepFrames(3);
        InputFeed::SetKey(Key::O, false);
        StepFrames(1);
    };
    press();
    ASSERT_TRUE(FPS::instance);
    EXPECT_TRUE(FPS::instance->enabled());
    EXPECT_TRUE(Camera::allCameras().front()->GetComponent<InGameStats>());
    press();
    // Switching off treats the two differently: FPS stays in place and is disabled, while
    // InGameStats is removed from the camera. The third press has to bring both back.
    EXPECT_FALSE(FPS::instance->enabled());
    EXPECT_FALSE(Camera::allCameras().front()->GetComponent<InGameStats>());
    press();
    EXPECT_TRUE(FPS::instance->enabled());
    EXPECT_TRUE(Camera::allCameras().front()->GetComponent<InGameStats>());
    // The script keeps its overlays across scene loads.
    DestroyImmediate(FPS::instance->sceneObject());
}

TEST(SampleKeysTest, LettersTypedIntoAFieldAreNoKeysOfTheGame) {
    Testing::MakeCamera("Main");
    const Ref<SceneObject> chat = SceneObject::Create("ChatInput");
    chat->AddComponent<InputField>();
    // The field counts as being typed into because the event system has its object selected.
    SceneObject::Create("Events")->AddComponent<EventSystem>()->setSelected(chat);
    Testing::Script script;
    script.Set("folder", Testing::SourcePath("sample/content/Arbor/Lua/lua.ab/"));
    // The stub in package.preload answers require for game.art without loading that module.
    // nextTier is replaced by a flag, so a key that got through would show without changing any
    // graphics setting.
    script.Run(R"(
        package.preload["game.art"] = function() return {} end
        overlays, preview, look = dofile(folder .. "game.overlays.lua"), dofile(folder .. "game.preview.lua"),
            dofile(folder .. "game.look.lua")
        function look.nextTier() look.switched = true end
    )");
    // This test does not use the fixture, so an overlay from an earlier one may still exist. It
    // therefore compares with the state before and does not expect the overlay to be hidden.
    const bool wasShown = FPS::instance && FPS::instance->enabled();
    // The keys are still down when the test ends; the hook that runs after each test cancels them.
    for (const Key key : {Key::O, Key::P, Key::Q})
        InputFeed::SetKey(key, true);
    StepFrames(1);
    script.Run("overlays.update() preview.update(0.1) look.update()");
    EXPECT_EQ(FPS::instance && FPS::instance->enabled(), wasShown);
    // Neither field is set unless its key was acted on, so both read as nil.
    EXPECT_EQ(script.Run("return tostring(preview.shown) .. ' ' .. tostring(look.switched)").Get<std::string>(),
              "nil nil");
}

} // namespace
} // namespace Vesk
