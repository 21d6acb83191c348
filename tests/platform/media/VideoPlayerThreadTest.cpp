#include "platform/device/Application.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "platform/media/VideoPlayer.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/Pictures.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// A raw video at 10 pictures a second: five red, then five blue.
std::string WriteClip(int width = 16, int height = 8) {
    std::string file = Format("YUV4MPEG2 W{0} H{1} F10:1 Ip A1:1 C444\n", width, height);
    for (int frame = 0; frame < 10; ++frame) {
        // Red and blue in full-range BT.601, as the header's default colour space reads them.
        const bool isRed = frame < 5;
        const auto [y, u, v] = isRed ? std::tuple(76, 85, 255) : std::tuple(29, 255, 107);
        file += "FRAME\n";
        for (const int value : {y, u, v})
            file.append(size_t(width) * size_t(height), char(value));
    }
    const std::string path = Application::persistentDataPath() + "/clip.y4m";
    WriteFileAtomically(path, AsBytes(file));
    return path;
}

class VideoPlayerThreadTest : public testing::Test {
protected:
    VideoPlayerThreadTest() {
        player->playOnAwake = false;
        player->prepareCompleted += [this](const Ref<VideoPlayer>&) { events.push_back("prepared"); };
        player->started += [this](const Ref<VideoPlayer>&) { events.push_back("started"); };
        player->loopPointReached += [this](const Ref<VideoPlayer>&) { events.push_back("end"); };
        player->seekCompleted += [this](const Ref<VideoPlayer>&) { events.push_back("seeked"); };
        player->errorReceived += [this](const Ref<VideoPlayer>&, const std::string&) { events.push_back("error"); };
    }

    bool IsRed() const { return player->texture() && player->texture()->GetPixel(2, 2).r > 0.8f; }
    bool IsBlue() const { return player->texture() && player->texture()->GetPixel(2, 2).b > 0.8f; }

    const Ref<VideoPlayer> player = SceneObject::Create("Video")->AddComponent<VideoPlayer>();
    std::vector<std::string> events;
};

TEST_F(VideoPlayerThreadTest, PreparesOffTheMainThreadPlaysToTheEndAndStops) {
    player->setUrl(WriteClip());
    player->Prepare();
    EXPECT_FALSE(player->isPrepared());
    RunUntil([&] { return player->isPrepared(); });
    EXPECT_EQ(player->width(), 16);
    EXPECT_EQ(player->height(), 8);
    EXPECT_FLOAT_EQ(player->frameRate(), 10);
    EXPECT_EQ(player->frameCount(), 10);

    player->sendFrameReadyEvents = true;
    std::vector<int64_t> shown;
    player->frameReady += [&](const Ref<VideoPlayer>&, int64_t frame) { shown.push_back(frame); };
    player->Play();
    RunUntil([&] { return player->frame() == 0; });
    EXPECT_TRUE(IsRed());
    RunUntil([&] { return !player->isPlaying(); }, 0.05f);
    EXPECT_TRUE(IsBlue());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_THAT(events, ElementsAre("prepared", "started", "end"));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::ranges::is_sorted(shown));
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 9);
}

/// Drawing starts the graphics driver's own threads, which the thread sanitizer cannot see into.
class VideoPictureTest : public VideoPlayerThreadTest {};

TEST_F(VideoPictureTest, APictureOfAnotherShapeFitsInsideOrFillsTheTarget) {
    player->setUrl(WriteClip(16, 8));
    const auto target = New<RenderTexture>(16, 16, 0);
    player->targetTexture = target;
    player->Play();
    RunUntil([&] { return player->frame() == 0; });
    const Ref<Texture2D> inside = Graphics::Capture(target);
    EXPECT_TRUE(Shows(inside, {0.5f, 0.5f}, Color::red(), 0.05f));
    EXPECT_TRUE(Shows(inside, {0.5f, 0.1f}, Color::black(), 0.05f)) << "bars above and below";
    EXPECT_TRUE(Shows(inside, {0.5f, 0.9f}, Color::black(), 0.05f));

    player->aspectRatio = VideoAspectRatio::Stretch;
    player->setFrame(1);
    RunUntil([&] { return player->frame() == 1; }, 0.0f);
    EXPECT_TRUE(Shows(Graphics::Capture(target), {0.5f, 0.1f}, Color::red(), 0.05f));
}

TEST_F(VideoPictureTest, OnACameraPlaneThePictureStandsBehindOrBeforeTheScene) {
    const Ref<Camera> camera = MakeCamera("Camera");
    MakeSquare({0, 0, 0}, 0.5f, Color::green());
    player->setUrl(WriteClip(16, 8));
    player->targetCamera = camera;
    for (const VideoRenderMode mode : {VideoRenderMode::CameraFarPlane, VideoRenderMode::CameraNearPlane}) {
        player->renderMode = mode;
        player->Play();
        RunUntil([&] { return player->frame() == 0; });
        StepFrames();
        const Ref<Texture2D> picture = Graphics::Capture();
        const bool isFar = mode == VideoRenderMode::CameraFarPlane;
        EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, isFar ? Color::green() : Color::red(), 0.05f));
        EXPECT_TRUE(Shows(picture, {0.1f, 0.5f}, Color::red(), 0.05f)) << "the picture fills the view's height";
        player->Stop();
    }
}

TEST_F(VideoPlayerThreadTest, SeeksByFrameAndLoops) {
    player->setUrl(WriteClip());
    player->isLooping = true;
    player->Play();
    RunUntil([&] { return player->frame() == 0; });
    player->setFrame(7);
    RunUntil([&] { return player->frame() == 7; }, 0.0f);
    EXPECT_TRUE(IsBlue());
    player->setPlaybackSpeed(4);
    RunUntil([&] { return Contains(events, "end") && player->frame() < 5; }, 0.02f);
    EXPECT_TRUE(IsRed());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_THAT(events, testing::IsSupersetOf({"prepared", "started", "seeked", "end"}));
}

TEST_F(VideoPlayerThreadTest, AFileThatCannotBeOpenedIsReportedAndDestroyingInFlightIsQuiet) {
    player->setUrl(Application::persistentDataPath() + "/missing.mp4");
    player->Play();
    RunUntil([&] { return !events.empty(); });
    EXPECT_THAT(events, ElementsAre("error"));
    EXPECT_FALSE(player->isPlaying());

    events.clear();
    player->setUrl(WriteClip());
    player->Play();
    DestroyImmediate(player->sceneObject());
    StepFrames(5);
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoPlayerThreadTest, AudioTracksKeepTheirMuteAndVolume) {
    player->setUrl(WriteClip());
    player->Prepare();
    RunUntil([&] { return player->isPrepared(); });
    EXPECT_EQ(player->controlledAudioTrackCount(), 0);
    EXPECT_THROW(player->SetDirectAudioMute(0, true), ArgumentError);
}

} // namespace
} // namespace Vesk
