#include "platform/device/Application.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/VideoPlayer.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "support/DevServer.h"
#include "support/Pictures.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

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

/// Appends little-endian integers and four-letter codes.
struct Riff {
    std::string bytes;

    Riff& Code(const char (&code)[5]) {
        bytes.append(code, 4);
        return *this;
    }
    template <typename T>
    Riff& Put(T value) {
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes += char((uint64_t(value) >> (8 * i)) & 0xff);
        return *this;
    }
    Riff& Chunk(const char (&code)[5], const std::string& body) {
        Code(code).Put(uint32_t(body.size()));
        bytes += body;
        if (body.size() % 2)
            bytes += '\0';
        return *this;
    }
    Riff& List(const char (&code)[5], const std::string& body) { return Chunk("LIST", std::string(code, 4) + body); }
};

/// A second of 16 x 8 pictures at 10 a second, red then blue, with a sine tone of `hertz` at half of full scale in
/// 16-bit mono at 16 kHz, interleaved a picture and four stretches of sound at a time.
std::string WriteClipWithTone(int hertz = 440) {
    constexpr int width = 16, height = 8, frames = 10, rate = 16000, perFrame = rate / frames;
    Riff header;
    header.Chunk("avih", Riff().Put(uint32_t(100000))
                                 .Put(uint32_t(0))
                                 .Put(uint32_t(0))
                                 .Put(uint32_t(0x10))
                                 .Put(uint32_t(frames))
                                 .Put(uint32_t(0))
                                 .Put(uint32_t(2))
                                 .Put(uint32_t(0))
                                 .Put(uint32_t(width))
                                 .Put(uint32_t(height))
                                 .bytes +
                             std::string(16, '\0'));
    const auto streamHeader = [](const char(&type)[5], uint32_t scale, uint32_t rate, uint32_t length,
                                 uint32_t sampleSize) {
        return Riff()
            .Code(type)
            .Put(uint32_t(0))
            .Put(uint32_t(0))
            .Put(uint16_t(0))
            .Put(uint16_t(0))
            .Put(uint32_t(0))
            .Put(scale)
            .Put(rate)
            .Put(uint32_t(0))
            .Put(length)
            .Put(uint32_t(0))
            .Put(uint32_t(0xffffffff))
            .Put(sampleSize)
            .Put(uint64_t(0))
            .bytes;
    };
    const std::string bitmap = Riff()
                                   .Put(uint32_t(40))
                                   .Put(int32_t(width))
                                   .Put(int32_t(height))
                                   .Put(uint16_t(1))
                                   .Put(uint16_t(24))
                                   .Put(uint32_t(0))
                                   .Put(uint32_t(width * height * 3))
                                   .bytes +
                               std::string(16, '\0');
    header.List("strl", Riff().Chunk("strh", streamHeader("vids", 1, frames, frames, 0)).Chunk("strf", bitmap).bytes);
    const std::string wave = Riff()
                                 .Put(uint16_t(1))
                                 .Put(uint16_t(1))
                                 .Put(uint32_t(rate))
                                 .Put(uint32_t(rate * 2))
                                 .Put(uint16_t(2))
                                 .Put(uint16_t(16))
                                 .Put(uint16_t(0))
                                 .bytes;
    header.List("strl", Riff().Chunk("strh", streamHeader("auds", 1, rate, rate, 2)).Chunk("strf", wave).bytes);

    Riff movie;
    for (int frame = 0; frame < frames; ++frame) {
        std::string picture;
        for (int i = 0; i < width * height; ++i)
            picture += frame < 5 ? std::string("\x00\x00\xff", 3) : std::string("\xff\x00\x00", 3);
        movie.Chunk("00db", picture);
        for (int part = 0; part < 4; ++part) {
            Riff sound;
            for (int i = part * perFrame / 4; i < (part + 1) * perFrame / 4; ++i) {
                const double t = double(frame * perFrame + i) / rate;
                sound.Put(int16_t(std::lround(16383 * std::sin(2 * 3.14159265358979 * hertz * t))));
            }
            movie.Chunk("01wb", sound.bytes);
        }
    }
    const std::string body = Riff().List("hdrl", header.bytes).List("movi", movie.bytes).bytes;
    const std::string file = Riff().Code("RIFF").Put(uint32_t(body.size() + 4)).Code("AVI ").bytes + body;
    const std::string path = Application::persistentDataPath() + "/tone.avi";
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

    /// A player left in the scene would go on playing into the next test, and call back into this one.
    ~VideoPlayerThreadTest() override {
        if (!player->IsDestroyed())
            DestroyImmediate(player->sceneObject());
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
    // Between two pictures, the seek lands on the later one while the clock stands where it was sent.
    player->setTime(0.25);
    RunUntil([&] { return player->frame() == 3; }, 0.0f);
    EXPECT_EQ(player->time(), 0.25);
    player->setFrame(7);
    RunUntil([&] { return player->frame() == 7; }, 0.0f);
    EXPECT_TRUE(IsBlue());
    player->setPlaybackSpeed(4);
    RunUntil([&] { return Contains(events, "end") && player->frame() < 5; }, 0.02f);
    EXPECT_TRUE(IsRed());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_THAT(events, testing::IsSupersetOf({"prepared", "started", "seeked", "end"}));
}

TEST_F(VideoPlayerThreadTest, ASeekAskedBeforeThePreparationIsDoneLandsOnceItIs) {
    // It was dropped, and the clip began at its start.
    struct Case {
        const char* name;
        std::function<void()> seek;
        int64_t frame;
    };
    const std::vector<Case> cases{
        {"by frame", [&] { player->setFrame(7); }, 7},
        {"by time", [&] { player->setTime(0.25); }, 3},
        {"the later of two", [&] { player->setFrame(8), player->setTime(0.65); }, 7},
    };
    for (const auto& [name, seek, frame] : cases) {
        player->setUrl(WriteClip());
        player->Prepare();
        seek();
        std::vector<int64_t> shown;
        player->sendFrameReadyEvents = true;
        player->frameReady += [&](const Ref<VideoPlayer>&, int64_t at) { shown.push_back(at); };
        RunUntil([&] { return player->isPrepared(); });
        player->Play();
        RunUntil([&] { return !shown.empty(); }, 0.0f);
        EXPECT_EQ(shown.front(), frame) << name;
        player->frameReady.Clear();
        player->Stop();
    }
}

TEST_F(VideoPlayerThreadTest, ASeekPastTheEndCompletesThereAndASpeedThatIsNoNumberIsRefused) {
    player->setUrl(WriteClip());
    player->Play();
    RunUntil([&] { return player->frame() == 0; });
    EXPECT_THROW(player->setPlaybackSpeed(std::numeric_limits<float>::quiet_NaN()), ArgumentError);
    player->setTime(std::numeric_limits<double>::infinity());
    RunUntil([&] { return !player->isPlaying(); }, 0.0f);
    EXPECT_THAT(events, ElementsAre("prepared", "started", "seeked", "end"));
    EXPECT_EQ(player->time(), player->length());

    // A frame of a minute, as after the game was held, ends the clip at its length too.
    player->Stop();
    player->Play();
    RunUntil([&] { return player->frame() == 0; });
    StepFrames(1, 60);
    RunUntil([&] { return !player->isPlaying(); });
    EXPECT_EQ(player->time(), player->length());
}

TEST_F(VideoPlayerThreadTest, AFileThatCannotBeOpenedIsReportedAndDestroyingInFlightIsQuiet) {
    // A url never set would otherwise leave its caller waiting for an event that never comes.
    for (const std::string& url : {Application::persistentDataPath() + "/missing.mp4", std::string()}) {
        player->setUrl(url);
        player->Play();
        RunUntil([&] { return !events.empty(); });
        EXPECT_THAT(events, ElementsAre("error")) << url;
        EXPECT_FALSE(player->isPlaying()) << url;
        events.clear();
    }

    player->setUrl(WriteClip());
    player->Play();
    DestroyImmediate(player->sceneObject());
    StepFrames(5);
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoPlayerThreadTest, AServerThatStopsSendingFailsThePreparationOrEndsTheClipWhereItsDataStopped) {
    // The player waited for good, and the screen with it.
    const double timeout = VideoPlayer::NetworkTimeout;
    const ScopeExit restore([&] { VideoPlayer::NetworkTimeout = timeout; });
    VideoPlayer::NetworkTimeout = 0.5;
    DevServer server;
    const std::string url = server.Serve("clip.y4m", ReadFile(WriteClip()));
    struct Case {
        const char* fault;
        int64_t after;
        std::vector<std::string> heard;
    };
    // The header and two pictures of 16 by 8 in three planes.
    const int64_t twoPictures = 36 + 2 * (6 + 16 * 8 * 3);
    for (const auto& [fault, after, heard] :
         {Case{"silent", 0, {"error"}}, Case{"stall", twoPictures, {"prepared", "started", "end"}}}) {
        server.SetFault("*", fault, after);
        events.clear();
        player->setUrl(url);
        player->Play();
        RunUntil([&] { return !player->isPlaying(); }, 0.05f);
        EXPECT_EQ(events, heard) << fault;
        player->Stop();
        player->setUrl("");
    }
}

TEST_F(VideoPlayerThreadTest, AClipOfNoSizeSaysSoAndOneWithoutPicturesStartsAndEnds) {
    std::string message;
    player->errorReceived += [&](const Ref<VideoPlayer>&, const std::string& text) { message = text; };
    const std::string path = Application::persistentDataPath() + "/empty.y4m";
    WriteFileAtomically(path, {});
    for (const auto& [url, error] : {std::pair(WriteClip(0, 0), "0x0 is invalid"), std::pair(path, "file is empty")}) {
        player->setUrl(url);
        player->Play();
        RunUntil([&] { return !events.empty(); });
        EXPECT_THAT(events, ElementsAre("error"));
        EXPECT_THAT(message, testing::HasSubstr(error));
        events.clear();
    }

    WriteFileAtomically(path, AsBytes("YUV4MPEG2 W16 H8 F10:1 Ip A1:1 C444\n"));
    player->setUrl(path);
    player->Play();
    RunUntil([&] { return !player->isPlaying(); });
    EXPECT_THAT(events, ElementsAre("prepared", "started", "end"));

    // Looping, it would come round again in every frame and report each time.
    events.clear();
    player->isLooping = true;
    player->Play();
    RunUntil([&] { return !player->isPlaying(); });
    StepFrames(10);
    EXPECT_THAT(events, ElementsAre("started", "seeked", "end"));
}

TEST_F(VideoPlayerThreadTest, AClipPlayedToItsEndPlaysAgainAndAPreparedOneAnswersAnotherPreparation) {
    player->setUrl(WriteClip());
    player->Play();
    RunUntil([&] { return !player->isPlaying(); }, 0.05f);
    events.clear();
    player->Play();
    RunUntil([&] { return player->frame() == 0; }, 0.0f);
    EXPECT_TRUE(IsRed()) << "from the start";
    EXPECT_TRUE(player->isPlaying());
    RunUntil([&] { return !player->isPlaying(); }, 0.05f);
    EXPECT_THAT(events, ElementsAre("started", "seeked", "end"));
    EXPECT_TRUE(IsBlue());

    // Whoever prepares waits for the word, though another prepared the player before.
    events.clear();
    player->Prepare();
    player->Prepare();
    EXPECT_TRUE(events.empty()) << "in a later frame, as the first time";
    StepFrames(3);
    EXPECT_THAT(events, ElementsAre("prepared"));
    EXPECT_FALSE(player->isPlaying());

    // Sent to its end before a picture showed, a looping clip still comes round.
    player->Stop();
    player->isLooping = true;
    player->Prepare();
    player->setTime(std::numeric_limits<double>::infinity());
    player->Play();
    RunUntil([&] { return Contains(events, "end") && player->frame() == 0; }, 0.0f);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerThreadTest, AudioTracksKeepTheirMuteAndVolume) {
    player->setUrl(WriteClip());
    player->Prepare();
    RunUntil([&] { return player->isPrepared(); });
    EXPECT_EQ(player->controlledAudioTrackCount(), 0);
    EXPECT_THROW(player->SetDirectAudioMute(0, true), ArgumentError);
}

TEST_F(VideoPlayerThreadTest, TheSoundTrackPlaysInStepWithThePictureAtItsVolume) {
    // The device's thread runs in real time while the test's clock runs frozen, so only what is queued is compared.
    // Whatever driver the caller's environment names may find no device here, and leave a sink that keeps nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    player->setUrl(WriteClipWithTone());
    player->Prepare();
    RunUntil([&] { return player->isPrepared(); });
    ASSERT_EQ(player->audioTrackCount(), 1);
    AudioChannel& channel = const_cast<AudioChannel&>(*player->audioChannel(0));
    const auto queuedSeconds = [&] { return double(channel.queuedFrames()) / AudioOutput::SampleRate; };

    // How far the sound queued since it last started, at `base` and the picture's `from`, leads the picture.
    double base = 0, from = 0;
    const auto lead = [&] { return queuedSeconds() - base - (player->time() - from); };
    // The decoder runs in real time too, while this clock runs twenty times as fast: a loaded machine can keep the
    // decoder off the processor for a tenth of a second, which is two seconds here, and the player rightly drops
    // sound that comes that late. So after each frame, frames that take no time let the decoder deliver what a frame
    // of real time would have. The waiting is bounded for the whole test, so a player that does not lead still fails.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto playTo = [&](double seconds) {
        while (player->time() < seconds - 1e-6) {
            StepFrames(1, 0.02f);
            while (lead() < 0.1 - 0.03 && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                StepFrames(1, 0.0f);
            }
        }
    };

    EXPECT_THROW(player->SetDirectAudioVolume(0, std::numeric_limits<float>::quiet_NaN()), ArgumentError);
    player->SetDirectAudioVolume(0, 0.5f);
    const auto playedAt = std::chrono::steady_clock::now();
    player->Play();
    playTo(0.4);
    EXPECT_NEAR(lead(), 0.1, 0.06) << "the sound leads the picture by what the device holds";
    // Half of half of full scale, on each side at half the power of the mono source.
    EXPECT_NEAR(channel.TakePeak(), 0.25f * std::sqrt(0.5f), 0.02f);

    player->SetDirectAudioMute(0, true);
    playTo(0.6);
    EXPECT_EQ(channel.TakePeak(), 0) << "muted, yet still queued in step";
    EXPECT_NEAR(lead(), 0.1, 0.06);

    // A pause keeps what the device has not played, the lead with it, and the device leaves it there. The device
    // plays in real time, so it cannot have taken more than the seconds since playing started, and a little ahead.
    player->Pause();
    const double waiting = channel.queuedSeconds();
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - playedAt).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    StepFrames(3, 0.02f);
    EXPECT_GE(waiting, std::min(queuedSeconds(), AudioOutput::MaxQueued) - 1.1 * played - 0.03);
    EXPECT_EQ(channel.queuedSeconds(), waiting);
    player->Play();
    playTo(0.7);
    EXPECT_NEAR(lead(), 0.1, 0.06);

    // After a seek the sound starts again at the new place.
    player->SetDirectAudioMute(0, false);
    player->setTime(0.1);
    base = queuedSeconds();
    from = 0.1;
    playTo(0.3);
    EXPECT_NEAR(lead(), 0.1, 0.07);

    // A faster picture plays in silence, and the sound leads again at the normal speed.
    player->setPlaybackSpeed(2);
    const double atSpeed = queuedSeconds();
    StepFrames(5, 0.02f);
    EXPECT_EQ(queuedSeconds(), atSpeed);
    // Its picture comes after the sound that it passed, which the player drops.
    RunUntil([&] { return player->frame() == 5; }, 0.0f);
    player->setPlaybackSpeed(1);
    base = queuedSeconds();
    from = player->time();
    playTo(from + 0.2);
    EXPECT_NEAR(lead(), 0.1, 0.06);
    RunUntil([&] { return !player->isPlaying(); }, 0.02f);
    EXPECT_THAT(events, ElementsAre("prepared", "started", "seeked", "end"));
}

TEST_F(VideoPlayerThreadTest, ALateDecoderSlowsAPlayerThatMayNotDropAndLetsOneThatMayDropSkip) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    player->setUrl(WriteClipWithTone());
    player->sendFrameReadyEvents = true;
    std::vector<int64_t> shown;
    player->frameReady += [&](const Ref<VideoPlayer>&, int64_t frame) { shown.push_back(frame); };
    // Every frame asks for two and a half pictures, far more than the decoder keeps ready between frames that take no
    // time. The waiting is bounded, so a player that never ends still fails.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The sound that was queued since playing started, which starts with the clip.
    const AudioChannel* channel = nullptr;
    int64_t base = 0;
    const auto queued = [&] { return double(channel->queuedFrames() - base) / AudioOutput::SampleRate; };
    const auto start = [&](bool skipOnDrop) {
        player->Stop();
        player->skipOnDrop = skipOnDrop;
        player->Prepare();
        RunUntil([&] { return player->isPrepared(); });
        shown.clear();
        channel = player->audioChannel(0);
        base = channel->queuedFrames();
        player->Play();
        RunUntil([&] { return player->frame() == 0; }, 0.0f);
    };

    // A clock that stands still while the device plays on in real time, as it does while a picture is late: the
    // sound waits with what it has left of its lead, and plays again once the clock has reached where it waits.
    const auto standStill = [&](std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            StepFrames(1, 0.0f);
        }
    };

    start(false);
    // The sound of the first picture lies in the file before the second picture, so once that is decoded a frame hands
    // the device the whole lead; what still came in after the device held would change what it holds.
    RunUntil([&] { return player->decodedPictureCount() > 0; }, 0.0f);
    StepFrames(1, 0.0f);
    RunUntil([&] { return channel->isPaused(); }, 0.0f);
    const double waiting = channel->queuedSeconds();
    const double heldAt = queued() - waiting;
    standStill(std::chrono::milliseconds(50));
    EXPECT_EQ(channel->queuedSeconds(), waiting);
    RunUntil([&] { return !channel->isPaused(); }, 0.02f);
    EXPECT_GE(player->time(), heldAt - 1e-3);
    while (player->isPlaying() && std::chrono::steady_clock::now() < giveUp) {
        StepFrames(1, 0.25f);
        // Past the last picture there is none to wait for.
        if (player->isPlaying())
            ASSERT_LE(player->time(), double(player->frame() + 1) / 10 + 1e-6)
                << "the clock waits for the next picture";
        ASSERT_LE(queued(), player->time() + 0.1 + 0.03) << "and so does the sound";
    }
    EXPECT_FALSE(player->isPlaying());
    EXPECT_THAT(shown, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));

    // Standing still, the sound plays out, and the decoder gets pictures 1 to 3 ready: the clock takes a full step,
    // past picture 1.
    start(true);
    standStill(std::chrono::milliseconds(50));
    while (player->decodedPictureCount() < 3 && std::chrono::steady_clock::now() < giveUp)
        standStill(std::chrono::milliseconds(10));
    EXPECT_FALSE(channel->isPaused());
    StepFrames(1, 0.25f);
    EXPECT_EQ(player->time(), 0.25);
    EXPECT_EQ(player->frame(), 2);
    for (int step = 2; player->isPlaying() && std::chrono::steady_clock::now() < giveUp; ++step) {
        StepFrames(1, 0.25f);
        if (player->isPlaying())
            ASSERT_EQ(player->time(), 0.25 * step) << "the clock never waits";
    }
    EXPECT_FALSE(player->isPlaying());
    EXPECT_THAT(shown, testing::Not(testing::Contains(1)));
    EXPECT_TRUE(std::ranges::is_sorted(shown));
}

} // namespace
} // namespace Vesk
