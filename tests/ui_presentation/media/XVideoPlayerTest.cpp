/*
 * Plays a tiny generated clip through the video player and checks the events, statuses, textures
 * and seeks it reports. A test names a clip, prepares it, steps frames until the prepare event or
 * an error event arrives, and then plays or seeks. The status moves to Prepared as soon as
 * preparing is asked for, while the event follows later, so the tests wait on events rather than
 * on the status. Events are collected as numbers in the order in which they come.
 */
#include "ui_presentation/media/XVideoPlayer.h"

#include "packer/TemporaryFolder.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"
#include "ui_presentation/media/VideoVariants.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

/// Ten grey pictures of raw video at 10 a second.
std::string Clip() {
    std::string file = "YUV4MPEG2 W16 H8 F10:1 Ip A1:1 C444\n";
    // In 4:4:4 the two colour planes are as large as the brightness plane: 128 bytes of 200, then
    // 256 bytes of 128, which is neutral colour. Ten frames at 10 a second make a clip of one
    // second.
    for (int frame = 0; frame < 10; ++frame)
        file += "FRAME\n" + std::string(16 * 8, char(200)) + std::string(16 * 8 * 2, char(128));
    return file;
}

// Gives each test an initialised player with one listener and a clip on disk that it has not been
// told about. Members go in reverse order, so the player is destroyed before the folder that holds
// its clip.
class XVideoPlayerTest : public Test {
protected:
    void SetUp() override {
        WriteFileAtomically(path, AsBytes(Clip()));
        player->Init("Video");
        player->AddListener([this](int type) { events.push_back(type); });
    }

    const TemporaryFolder folder;
    const std::string path = folder.path() + "/clip.y4m";
    const Ref<XVideoPlayer> player = New<XVideoPlayer>();
    std::vector<int> events;
};

TEST_F(XVideoPlayerTest, AVideoFileGivesItsEventsAndPictures) {
    player->AddListener([this](int type) { events.push_back(type); });
    // Fractions are cut off, not rounded: 640.7 becomes 640.
    player->SetProjectSize({640.7f, 360.2f});
    EXPECT_EQ(player->GetTargetTexture()->width(), 640);
    EXPECT_EQ(player->GetTargetTexture()->height(), 360);
    const Ref<RenderTexture> kept = player->GetTargetTexture();
    // The size is refused before the old texture is given up, so a failed call leaves the player
    // with a usable target.
    EXPECT_ANY_THROW(player->SetProjectSize({1e12f, 8})) << "more than a texture can hold";
    EXPECT_EQ(player->GetTargetTexture(), kept);
    // Not-a-number counts as zero, and the width is then raised to 1, the least a texture can
    // have.
    player->SetProjectSize({std::nanf(""), 8});
    EXPECT_EQ(player->GetTargetTexture()->width(), 1) << "a size that is not a number is none";
    player->SetProjectSize({16, 8});
    player->TakeVideoClip(path);
    player->PrepareVideo();
    EXPECT_EQ(player->GetVideoStatus(), int(VideoStatus::Prepared)) << "at once";
    RunUntil([&] { return !events.empty(); });
    EXPECT_THAT(events, ElementsAre(int(VideoEventType::PrepareEvent))) << "a repeated listener doubles nothing";
    // The request is made twice before play starts, and must still lead to a single frame event.
    player->SetFrameIndex(3);
    player->SetFrameIndex(3);
    player->Play();
    RunUntil([&] { return Contains(events, int(VideoEventType::FinishEvent)); }, 0.05f);
    // Prepare, start, the requested frame, finish. The wait ends on the finish event, so the frame
    // has to be reported before that.
    EXPECT_THAT(events, ElementsAre(1, 2, 4, 3)) << "one frame event for the frame asked for";
    EXPECT_EQ(player->GetVideoStatus(), int(VideoStatus::Play)) << "the end changes no status";
    const Ref<Texture2D> picture = Graphics::Capture(player->GetTargetTexture());
    // Brightness 200 read as limited range becomes (200 - 16) / 219, or 0.84, and as full range
    // 0.78. The tolerance accepts both but not a black or white picture.
    EXPECT_NEAR(picture->GetPixel(8, 4).g, 200 / 255.0, 0.1) << "the frames reach the pixels";

    std::vector<int64_t> frames;
    player->SetFrameReadyCallback([&](int64_t frame) { frames.push_back(frame); });
    player->Stop();
    player->Play();
    // Four events were heard before, so this waits for three more from the second run.
    RunUntil([&] { return events.size() >= 7; }, 0.05f);
    EXPECT_FALSE(frames.empty());
    EXPECT_TRUE(std::ranges::is_sorted(frames));

    player->Reset();
    EXPECT_EQ(player->GetVideoStatus(), int(VideoStatus::Free));
    EXPECT_FALSE(player->GetTargetTexture());
    player->Dispose();
    EXPECT_FALSE(player->IsValid());
    // Playing a disposed player must simply return; an exception here would fail the test.
    player->Play();
}

// The one-shot report of a requested frame and the callback for every frame draw on the same
// source of frames. Clearing the second must not switch off the first, and an error raised by the
// first must not cost the second that frame.
TEST_F(XVideoPlayerTest, TheFrameAskedForIsReportedOnceWhateverTheOtherFrameCallbackDoes) {
    const Testing::LogCapture log;
    struct Case {
        const char* name;
        bool clearsAtStart;
        bool reportRaises;
    };
    for (const auto& [name, clearsAtStart, reportRaises] :
         {Case{"the per-frame callback cleared when play starts", true, false},
          Case{"the one-shot report raises", false, true}}) {
        const Ref<XVideoPlayer> video = New<XVideoPlayer>();
        video->Init(name);
        std::vector<int> told;
        std::vector<int64_t> frames;
        int64_t reportedAt = -1;
        video->AddListener([&](int type) {
            told.push_back(type);
            // The callback is cleared from inside the start event, before frame 3 is reached, so
            // the request has to keep frame reports going by itself.
            if (type == int(VideoEventType::StartEvent) && clearsAtStart)
                video->ClearFrameReadyCallback();
            if (type == int(VideoEventType::FrameReadyEvent)) {
                reportedAt = video->GetFrameIndex();
                if (reportRaises)
                    throw Error("the report raised");
            }
        });
        video->SetFrameReadyCallback([&](int64_t frame) { frames.push_back(frame); });
        video->SetProjectSize({16, 8});
        video->TakeVideoClip(path);
        video->PrepareVideo();
        RunUntil([&] { return !told.empty(); });
        video->SetFrameIndex(3);
        video->Play();
        RunUntil([&] { return Contains(told, int(VideoEventType::FinishEvent)); }, 0.05f);
        EXPECT_EQ(std::ranges::count(told, int(VideoEventType::FrameReadyEvent)), 1) << name;
        // Checked in the raising case alone, because in the other case the callback was cleared
        // and may have seen no frames.
        if (reportRaises)
            EXPECT_TRUE(Contains(frames, reportedAt)) << name << ": the per-frame callback missed frame " << reportedAt;
        video->Dispose();
    }
    // One of the two cases raises, and its error ends in the log instead of stopping playback.
    EXPECT_EQ(log.Count("the report raised"), 1);
}

TEST_F(XVideoPlayerTest, APlayerWaitsQuietlyForItsClip) {
    const Testing::LogCapture log;
    EXPECT_FALSE(player->IsPlaying());
    // Long enough for an open that fails to tell of it.
    const Ref<XVideoPlayer> other = New<XVideoPlayer>();
    other->Init("Other");
    bool hasFailed = false;
    other->AddListener([&](int type) { hasFailed = type == int(VideoEventType::ErrorEvent); });
    other->TakeVideoClip(folder.path() + "/missing.mp4");
    other->PrepareVideo();
    RunUntil([&] { return hasFailed; });
    other->Dispose();
    EXPECT_THAT(events, IsEmpty()) << "nothing was asked of it";
    EXPECT_EQ(player->GetVideoStatus(), int(VideoStatus::Free));
    EXPECT_EQ(log.Count("video prepare error"), 1);

    // The idle time must not have left the player in a state from which it cannot open a real
    // clip.
    player->TakeVideoClip(path);
    player->PrepareVideo();
    RunUntil([&] { return !events.empty(); });
    EXPECT_THAT(events, ElementsAre(int(VideoEventType::PrepareEvent)));
}

TEST_F(XVideoPlayerTest, ABadPathIsAnError) {
    const Testing::LogCapture log;
    player->TakeVideoClip(folder.path() + "/missing.mp4");
    player->PrepareVideo();
    RunUntil([&] { return !events.empty(); });
    EXPECT_THAT(events, ElementsAre(int(VideoEventType::ErrorEvent)));
    EXPECT_EQ(player->GetVideoStatus(), int(VideoStatus::Error));
    EXPECT_EQ(log.Count("[XVideoPlayer]video prepare error: "), 1);

    // Prepared again after the failure, then failing again.
    player->PrepareVideo();
    // The old Error status gives way as soon as preparing is asked for again, and returns when the
    // second attempt fails.
    EXPECT_EQ(player->GetVideoStatus(), int(VideoStatus::Prepared));
    RunUntil([&] { return events.size() >= 2; });
    EXPECT_EQ(player->GetVideoStatus(), int(VideoStatus::Error));
}

TEST_F(XVideoPlayerTest, APlayerRemadeAfterItsObjectWentReportsAgainAndSeeksStayInTheClip) {
    const Ref<SceneObject> screen = SceneObject::Create("Screen");
    player->SetParent(screen);
    // The player's own object hangs under the screen and goes with it, which leaves the player
    // invalid until Init makes a new one.
    DestroyImmediate(screen);
    ASSERT_FALSE(player->IsValid());
    player->Init("Video");
    player->AddListener([this](int type) { events.push_back(type); });
    player->TakeVideoClip(path);
    player->PrepareVideo();
    int frames = 0;
    // The count of frames bounds the wait, so a player that stays silent fails the next assertion
    // instead of hanging the run.
    RunUntil([&] { return !events.empty() || ++frames > 2000; });
    ASSERT_THAT(events, ElementsAre(int(VideoEventType::PrepareEvent)));

    const double end = player->player()->length();
    ASSERT_GT(end, 0);
    struct Case {
        double time;
        double shown;
    };
    // Times are held between 0 and the clip's length, and not-a-number becomes 0. The clip lasts
    // about a second, so 0.5 passes unchanged.
    for (const auto& [time, shown] : {Case{-5, 0}, Case{std::nan(""), 0}, Case{1e300, end}, Case{0.5, 0.5}}) {
        player->SetTime(time);
        EXPECT_DOUBLE_EQ(player->GetTime(), shown) << time;
    }
    // The largest frame number has to end at the clip's end rather than overflow on its way to a
    // time.
    player->SetFrameIndex(INT64_MAX);
    EXPECT_DOUBLE_EQ(player->GetTime(), end);
}

TEST_F(XVideoPlayerTest, ANamePlaysItsVariantAndTheOutputSwitches) {
    VideoVariants::filePathOrUrl = [this](std::string name) { return name == "Login.mp4" ? path : name; };
    // The hook is static and captures this fixture, so it is cleared on leaving the test, before
    // the fixture is gone.
    const ScopeExit forget([] { VideoVariants::filePathOrUrl = nullptr; });
    player->TakeVideoClip("Login.mp4");
    // The name is resolved when the clip is taken, not when it is prepared.
    EXPECT_EQ(player->player()->url(), path);
    EXPECT_FALSE(player->CanSetTime()) << "not before the video is open";
    player->PrepareVideo();
    RunUntil([&] { return !events.empty(); });
    ASSERT_TRUE(player->CanSetTime());
    player->SetTime(0.5);
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.5);

    player->SetProjectSize({16, 8});
    player->SetCameraPlaneAlpha(0.25f);
    EXPECT_EQ(player->player()->targetCameraAlpha, 1) << "a texture has no plane";
    const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    // The plane's alpha takes effect from here on: the same call was ignored while the output was
    // a texture.
    player->SetRenderModeCameraPlane(VideoRenderMode::CameraNearPlane, camera);
    EXPECT_FALSE(player->GetTargetTexture()) << "the texture is released";
    EXPECT_EQ(player->player()->targetCamera, camera);
    player->SetCameraPlaneAlpha(0.25f);
    EXPECT_EQ(player->player()->targetCameraAlpha, 0.25f);

    player->SetSkipOnDrop(false);
    EXPECT_FALSE(player->player()->skipOnDrop);
    EXPECT_THROW(player->SetDirectAudioMute(0, true), ArgumentError) << "the clip has no sound";
}

} // namespace
} // namespace Vesk
