/*
 * Covers the screen that shows video pictures and the helper that passes a video player's events
 * on to callbacks. The screen tests destroy the screen's object from outside and expect the next
 * use to rebuild it. The helper tests either play a short clip and wait for what the callbacks
 * record, or raise the player's events directly to control the order in which two helpers on one
 * player hear them. The helper prepares a video when its address changes and leaves starting it to
 * the caller.
 */
#include "ui_presentation/media/XVideoScreen.h"

#include "packer/TemporaryFolder.h"
#include "platform/io/File.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "ui_presentation/media/VideoVariants.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

TEST(XVideoScreenTest, AGoneScreenIsMadeAgainOnItsNextUse) {
    const Testing::LogCapture log;
    const Ref screen = New<XVideoScreen>();
    screen->Init("Screen");
    EXPECT_TRUE(screen->KeepValid());
    const Ref<Texture2D> picture = New<Texture2D>(4, 4);
    screen->SetContent(picture);
    // The object goes behind the screen's back, as when its parent is destroyed. The three calls
    // that follow meet a missing object, and the log's count of one shows that it was remade once,
    // not per call.
    DestroyImmediate(screen->screenObject());
    screen->ReleaseContent();
    screen->SetEnabled(false);
    screen->SetSize({300, 200});
    // The rebuilt object has a default name; the one given to Init is not kept.
    EXPECT_EQ(screen->screenObject()->name(), "XVideoScreen");
    EXPECT_EQ(screen->GetSize(), Vector2(300, 200));
    EXPECT_EQ(log.Count("[XVideoScreen]_go is null, auto init"), 1);

    const Ref<RectTransform> frame =
        Testing::AddElement<RectTransform>(Testing::MakeCanvas(), "Frame", {0, 0, 160, 90});
    // A frame is run before the frame's rectangle is used as a measure.
    StepFrames(1);
    screen->AdaptScreen(frame->sceneObject());
    EXPECT_EQ(screen->GetSize(), Vector2(160, 90));
    // Parenting with true drops the size to zero, although the screen had just been fitted to 160
    // by 90.
    screen->SetParent(frame->sceneObject(), true);
    EXPECT_EQ(screen->GetSize(), Vector2());
    screen->AdaptScreen(nullptr);
    EXPECT_EQ(log.Count("[XVideoScreen] is null"), 1);
}

TEST(UIVideoPlayerHelperTest, ReportsToItsCallbacksAndNeverPlaysByItself) {
    const TemporaryFolder folder;
    std::string clip = "YUV4MPEG2 W8 H8 F10:1 Ip A1:1 C444\n";
    // Three planes of 64 bytes, all 128, make each frame an even grey. Three frames at 10 a second
    // last 0.3 seconds.
    for (int frame = 0; frame < 3; ++frame)
        clip += "FRAME\n" + std::string(8 * 8 * 3, char(128));
    WriteFileAtomically(folder.path() + "/clip.y4m", AsBytes(clip));
    const Ref<VideoPlayer> vp = SceneObject::Create("Template")->AddComponent<VideoPlayer>();
    std::vector<std::string> heard;
    // The callbacks are given in the order ready, end, error, started, which differs from the
    // order in which a playing clip raises them.
    const Ref helper = UIVideoPlayerHelper::Create(
        vp, [&] { heard.push_back("ready"); }, [&] { heard.push_back("end"); }, [&] { heard.push_back("error"); },
        [&] { heard.push_back("started"); });
    int frames = 0;
    helper->SetFrameReadyCallback([&](int64_t) { ++frames; });
    helper->ChangeUrl(folder.path() + "/clip.y4m");
    RunUntil([&] { return !heard.empty(); });
    // Half a second is longer than the whole clip, so a helper that started it by itself would
    // have added "started" and "end" by now.
    StepFrames(5, 0.1f);
    EXPECT_THAT(heard, ElementsAre("ready")) << "the scripts start it";
    vp->Play();
    RunUntil([&] { return heard.size() >= 3; }, 0.05f);
    EXPECT_THAT(heard, ElementsAre("ready", "started", "end"));
    EXPECT_GT(frames, 0);
    // The scripts wait for the word before they play it again.
    helper->ChangeUrl(folder.path() + "/clip.y4m");
    RunUntil([&] { return heard.size() >= 4; });
    vp->Play();
    RunUntil([&] { return heard.size() >= 6; }, 0.05f);
    EXPECT_THAT(heard, ElementsAre("ready", "started", "end", "ready", "started", "end"));

    heard.clear();
    const Testing::LogCapture log;
    helper->ChangeUrl(folder.path() + "/missing.mp4");
    RunUntil([&] { return !heard.empty(); });
    EXPECT_THAT(heard, ElementsAre("error"));
    EXPECT_EQ(log.Count("video prepare error: "), 1);
    helper->DisposeVideo();
    // After disposal the helper is given a good file and a full second; the one entry left in the
    // list is the earlier error.
    helper->ChangeUrl(folder.path() + "/clip.y4m");
    StepFrames(10, 0.1f);
    EXPECT_EQ(heard.size(), 1u) << "a disposed helper hears nothing";
}

TEST(UIVideoPlayerHelperTest, APlayerThatPlaysOnAwakeWithoutAVideoGivesItsHelperNoError) {
    // The template's player starts as it is made; with nothing to play its open fails a moment later.
    const Ref<VideoPlayer> vp = SceneObject::Create("Template")->AddComponent<VideoPlayer>();
    std::vector<std::string> heard;
    const Ref helper = UIVideoPlayerHelper::Create(
        vp, nullptr, nullptr, [&] { heard.push_back("error"); }, nullptr);
    EXPECT_FALSE(vp->isPlaying());
    // Long enough for such an open to fail.
    const Ref<VideoPlayer> clock = SceneObject::Create("Clock")->AddComponent<VideoPlayer>();
    bool hasFailed = false;
    clock->errorReceived += [&](const Ref<VideoPlayer>&, const std::string&) { hasFailed = true; };
    RunUntil([&] { return hasFailed; });
    StepFrames(3);
    EXPECT_THAT(heard, IsEmpty()) << "nothing was asked of it";
    DestroyImmediate(clock->sceneObject());
    DestroyImmediate(vp->sceneObject());
}

TEST(UIVideoPlayerHelperTest, AHelperLetGoOfByAnothersCallbackOnItsPlayerHearsNothingMore) {
    // The player's events are raised here as the player raises them, on a copy of its listeners, so that the test
    // waits on no decoder.
    const Testing::LogCapture log;
    for (const std::string event : {"ready", "error"}) {
        const Ref<VideoPlayer> vp = SceneObject::Create("Template")->AddComponent<VideoPlayer>();
        std::vector<std::string> heard;
        Ref<UIVideoPlayerHelper> second;
        const auto record = [&](std::string name) {
            return UIVideoPlayerHelper::Callback([&heard, name] { heard.push_back(name); });
        };
        // Drops the one reference to the second helper while the player is still going through its
        // copied listeners. That copy still contains the second helper's entry, so the entry runs
        // after its helper is gone and has to do nothing.
        const auto letGo = [&] {
            heard.push_back("first " + event);
            second = nullptr;
        };
        // Creation order matters: the first helper's listener must be called before the second's
        // for the release to happen in the middle of the event.
        const Ref first = UIVideoPlayerHelper::Create(vp, letGo, nullptr, letGo, nullptr);
        second = UIVideoPlayerHelper::Create(vp, record("second ready"), nullptr, record("second error"), nullptr);
        second->SetFrameReadyCallback([&](int64_t) { heard.push_back("second frame"); });
        if (event == "ready")
            vp->prepareCompleted(vp);
        else
            vp->errorReceived(vp, "no such file");
        // The remaining events are raised too, to show that the second helper left nothing behind
        // on the player, its frame callback included.
        vp->started(vp);
        vp->frameReady(vp, 0);
        vp->loopPointReached(vp);
        EXPECT_THAT(heard, ElementsAre("first " + event)) << event;
        DestroyImmediate(vp->sceneObject());
    }
}

TEST(UIVideoPlayerHelperTest, AnErrorInOneHelpersCallbackCostsAnotherHelperOnItsPlayerNoEvent) {
    const Testing::LogCapture log;
    const Ref<VideoPlayer> vp = SceneObject::Create("Template")->AddComponent<VideoPlayer>();
    const auto raise = [] { throw Error("the first helper's callback raised"); };
    // The raising helper is registered first, so its error comes before the second helper's turn
    // in each of the five events.
    const Ref first = UIVideoPlayerHelper::Create(vp, raise, raise, raise, raise);
    first->SetFrameReadyCallback([](int64_t) { throw Error("the first helper's frame callback raised"); });
    std::vector<std::string> heard;
    const auto record = [&](std::string name) {
        return UIVideoPlayerHelper::Callback([&heard, name] { heard.push_back(name); });
    };
    const Ref second =
        UIVideoPlayerHelper::Create(vp, record("ready"), record("end"), record("error"), record("started"));
    second->SetFrameReadyCallback([&](int64_t) { heard.push_back("frame"); });
    struct Case {
        const char* heard;
        std::function<void()> raiseEvent;
    };
    for (const auto& [expected, raiseEvent] : {
             Case{"ready", [&] { vp->prepareCompleted(vp); }},
             Case{"started", [&] { vp->started(vp); }},
             Case{"frame", [&] { vp->frameReady(vp, 0); }},
             Case{"end", [&] { vp->loopPointReached(vp); }},
             Case{"error", [&] { vp->errorReceived(vp, "no such file"); }},
         }) {
        heard.clear();
        // The error has to be caught inside the helper. If it got out, the player would stop going
        // through its listeners and the second helper would miss the event.
        EXPECT_NO_THROW(raiseEvent()) << expected << ": the error reached the player";
        EXPECT_THAT(heard, ElementsAre(expected));
    }
    // Ready, started, end and error give four; the frame callback raises its own message, counted
    // separately.
    EXPECT_EQ(log.Count("the first helper's callback raised"), 4);
    EXPECT_EQ(log.Count("the first helper's frame callback raised"), 1);
    DestroyImmediate(vp->sceneObject());
}

TEST(UIVideoPlayerHelperTest, PlaysTheVariantsOfNames) {
    VideoVariants::filePathOrUrl = [](std::string name) { return "/installed/" + name; };
    VideoVariants::url = [](std::string name) { return "/server/" + name; };
    // Both hooks are static and would otherwise go on rewriting names in later tests.
    const ScopeExit forget([] { VideoVariants::filePathOrUrl = VideoVariants::url = nullptr; });
    const Ref<VideoPlayer> vp = SceneObject::Create("Template")->AddComponent<VideoPlayer>();
    const Ref helper = UIVideoPlayerHelper::Create(vp, nullptr, nullptr, nullptr, nullptr);
    helper->ChangeUrl("Intro.mp4");
    EXPECT_EQ(vp->url(), "/installed/Intro.mp4");
    helper->PlayOnlineUrl("Intro.mp4");
    EXPECT_EQ(vp->url(), "/server/Intro.mp4") << "from the server, though it is installed";
    helper->ChangeUrl(std::nullopt);
    // No address means no change, in contrast to the empty name below, which goes through the
    // hook.
    EXPECT_EQ(vp->url(), "/server/Intro.mp4");
    helper->ChangeUrl("");
    EXPECT_EQ(vp->url(), "/installed/") << "an empty name is a name, whose failure the error callback hears";
    helper->DisposeVideo();
}

} // namespace
} // namespace Vesk
