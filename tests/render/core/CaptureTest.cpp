#include "platform/object/Format.h"
#include "render/RenderFixture.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;

class CaptureTest : public RenderFixture {
protected:
    CaptureTest() {
        StartPipeline();
        camera = MakePipelineCamera("Main", 0, Color::blue());
        MakeSquare({-1, 0, 0}, 2, Color::red());
        // The shared target is half the screen, so that a capture, which renders at the screen's size, shows.
        volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
        volume->renderScale = 0.5f;
        StepFrames();
    }

    RenderCameraManager::CaptureCallback Count() {
        return [this](bool captured) { results.push_back(captured); };
    }

    static const Ref<RenderCameraManager>& Manager() { return RenderCameraManager::Instance(); }

    Ref<Camera> camera;
    std::vector<bool> results;
};

TEST_F(CaptureTest, PlainAndBlurredCapturesCallBackOnceAndRestoreTheTarget) {
    struct Case {
        bool useBlur;
        int blurTimes;
        int blendedAtLeast;
        int blendedAtMost;
    };
    // A count below 0, down to the least int, takes no level, as 0 does.
    for (const Case& one : {Case{false, 2, 0, 0}, Case{true, 2, 3, 32}, Case{true, 0, 0, 32},
                            Case{true, std::numeric_limits<int>::min(), 0, 32}}) {
        SCOPED_TRACE(testing::Message() << one.useBlur << " " << one.blurTimes);
        results.clear();
        Manager()->SetCaptureTexConfig(0.5f, Count(), one.useBlur, one.blurTimes, 1, -1);
        StepFrames();
        EXPECT_EQ(camera->targetTexture()->width(), 64);
        EXPECT_TRUE(results.empty());
        StepFrames(3);
        EXPECT_EQ(results, std::vector{true});
        EXPECT_EQ(camera->targetTexture()->width(), 32);

        const Ref<Texture2D> capture = Graphics::Capture(Manager()->GetCaptureTex());
        ASSERT_EQ(capture->width(), 32);
        EXPECT_TRUE(Shows(capture, {0.1f, 0.5f}, Color::red()));
        EXPECT_TRUE(Shows(capture, {0.9f, 0.5f}, Color::blue()));
        int blended = 0;
        for (int x = 0; x < capture->width(); ++x)
            blended += capture->GetPixel(x, 8).r > 0.05f && capture->GetPixel(x, 8).r < 0.95f;
        EXPECT_GE(blended, one.blendedAtLeast);
        EXPECT_LE(blended, one.blendedAtMost);
    }
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.25f, 0.5f}, Color::red()));

    // Past the pyramid's 16 levels the blur stops at one pixel: the mean of the picture.
    results.clear();
    Manager()->SetCaptureTexConfig(0.5f, Count(), true, 40, 1, -1);
    StepFrames(3);
    EXPECT_EQ(results, std::vector{true});
    EXPECT_TRUE(Shows(Graphics::Capture(Manager()->GetCaptureTex()), {0.1f, 0.5f}, {0.5f, 0, 0.5f}));
}

// With a second pipeline, the stack is laid out twice a frame; a capture, plain or blurred, is still answered only once
// it has been taken, and the picture comes back at its own size after it.
TEST_F(CaptureTest, TwoPipelinesAnswerACaptureOnlyOnceItIsTaken) {
    SceneObject::Create("Second")->AddComponent<UltraRenderPipeline>();
    StepFrames();
    for (const bool useBlur : {false, true}) {
        SCOPED_TRACE(useBlur);
        results.clear();
        Manager()->SetCaptureTexConfig(0.5f, Count(), useBlur, 0, 1, -1);
        StepFrames();
        EXPECT_TRUE(results.empty());
        StepFrames();
        EXPECT_EQ(results, std::vector{true});
        const Ref<Texture2D> capture = Graphics::Capture(Manager()->GetCaptureTex());
        EXPECT_TRUE(Shows(capture, {0.1f, 0.5f}, Color::red()));
        EXPECT_TRUE(Shows(capture, {0.9f, 0.5f}, Color::blue()));
        StepFrames();
        EXPECT_EQ(camera->targetTexture()->width(), 32);
        const Ref<Texture2D> picture = Graphics::Capture();
        EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
        EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue()));
    }
}

TEST_F(CaptureTest, ACallbackThatIsMissingOrRaisesStopsNoLaterFrame) {
    const LogCapture log;
    Manager()->SetCaptureTexConfig(1, nullptr, false, 0, 1, -1);
    StepFrames(3);
    Manager()->SetCaptureTexConfig(
        1, [](bool) { throw Error("the view is gone"); }, false, 0, 1, -1);
    StepFrames(3);
    EXPECT_EQ(log.Count("the view is gone"), 1);
    EXPECT_EQ(camera->targetTexture()->width(), 32);

    Manager()->SetCaptureTexConfig(1, Count(), false, 0, 1, -1);
    StepFrames(3);
    EXPECT_EQ(results, std::vector{true});

    // One that destroys the texture and asks again, in place of itself, gets a new texture.
    Manager()->SetCaptureTexConfig(
        1,
        [this](bool) {
            DestroyImmediate(Manager()->GetCaptureTex());
            Manager()->SetCaptureTexConfig(1, Count(), false, 0, 1, -1);
        },
        false, 0, 1, -1);
    StepFrames(4);
    EXPECT_EQ(results, (std::vector{true, true}));
    EXPECT_TRUE(Shows(Graphics::Capture(Manager()->GetCaptureTex()), {0.1f, 0.5f}, Color::red()));
}

TEST_F(CaptureTest, ACaptureThatACallbackAsksForTakesTheCameraThatItNames) {
    MakePipelineCamera("Front", 1, Color::green());
    Manager()->SetCaptureTexConfig(
        1, [this](bool) { Manager()->SetCaptureTexConfig(1, Count(), false, 0, 1, 0); }, false, 0, 1, -1);
    StepFrames(4);
    EXPECT_EQ(results, std::vector{true});
    // The back camera's background, not the front one's.
    EXPECT_TRUE(Shows(Graphics::Capture(Manager()->GetCaptureTex()), {0.9f, 0.5f}, Color::blue()));
}

TEST_F(CaptureTest, ACallbackThatCleansUpOrDisablesThePipelineStillRestoresTheTargets) {
    Manager()->SetCaptureTexConfig(
        1, [](bool) { RenderCameraManager::Instance()->CleanCapture(); }, false, 0, 1, -1);
    StepFrames(3);
    EXPECT_FALSE(Manager()->GetCaptureTex());
    EXPECT_EQ(camera->targetTexture()->width(), 32);

    const LogCapture log;
    Manager()->SetCaptureTexConfig(
        1, [this](bool) { pipeline->setEnabled(false); }, false, 0, 1, -1);
    StepFrames(3);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(camera->targetTexture());
    EXPECT_FALSE(Manager()->enabled());
}

TEST_F(CaptureTest, ACaptureCleanedUpBeforeItsAnswerIsReportedAsNotTaken) {
    // Cleaned up, or the pipeline switched off, before the capturing frame or after it and before the frame that
    // answers.
    const std::function<void()> cases[] = {
        [] { Manager()->CleanCapture(); },
        [this] {
            pipeline->setEnabled(false);
            pipeline->setEnabled(true);
        },
    };
    for (const int framesBefore : {0, 1})
        for (const auto& interrupt : cases) {
            SCOPED_TRACE(framesBefore);
            results.clear();
            Manager()->SetCaptureTexConfig(0.5f, Count(), false, 0, 1, -1);
            StepFrames(framesBefore);
            interrupt();
            StepFrames(2);
            EXPECT_EQ(results, std::vector{false});
            EXPECT_FALSE(Manager()->GetCaptureTex());
            EXPECT_EQ(camera->targetTexture()->width(), 32);
        }
}

// With no pipeline running nothing can be captured, and the caller hears so within two frames rather than whenever
// the pipeline is next switched on: one that asks while it is off, one whose request was still waiting when it went
// off, and one whose capture was taken but not yet answered.
TEST_F(CaptureTest, ARequestThatNoPipelineIsLeftToAnswerIsAnsweredAsNotTaken) {
    for (const int framesBeforeOff : {-1, 0, 1}) {
        SCOPED_TRACE(framesBeforeOff);
        results.clear();
        if (framesBeforeOff >= 0) {
            Manager()->SetCaptureTexConfig(0.5f, Count(), false, 0, 1, -1);
            StepFrames(framesBeforeOff);
        }
        pipeline->setEnabled(false);
        if (framesBeforeOff < 0)
            Manager()->SetCaptureTexConfig(0.5f, Count(), false, 0, 1, -1);
        EXPECT_TRUE(results.empty());
        StepFrames(2);
        EXPECT_EQ(results, std::vector{false});

        // Switched on again, the pipeline takes no capture that nobody asks for, and answers nobody twice.
        pipeline->setEnabled(true);
        StepFrames(3);
        EXPECT_EQ(results, std::vector{false});
        EXPECT_FALSE(Manager()->GetCaptureTex());
        EXPECT_EQ(camera->targetTexture()->width(), 32);
    }
}

TEST_F(CaptureTest, EveryRequestIsAnsweredOnceAsTwoRequestsOverlap) {
    // The frames stepped between the first request and the second: none, so that the second replaces the first, or
    // one, so that it comes while the first is being taken.
    struct Case {
        int framesBetween;
        std::vector<std::string> answers;
    };
    for (const Case& one : {Case{0, {"first 0", "second 1"}}, Case{1, {"first 1", "second 1"}}}) {
        SCOPED_TRACE(one.framesBetween);
        std::vector<std::string> answers;
        const auto answer = [&answers](std::string name) {
            return [&answers, name](bool captured) { answers.push_back(Format("{0} {1}", name, int(captured))); };
        };
        Manager()->SetCaptureTexConfig(1, answer("first"), false, 0, 1, -1);
        StepFrames(one.framesBetween);
        Manager()->SetCaptureTexConfig(1, answer("second"), false, 0, 1, -1);
        StepFrames(4);
        EXPECT_EQ(answers, one.answers);
    }
}

TEST_F(CaptureTest, ACaptureAfterAResizeTakesTheNewScreenSize) {
    struct Case {
        int width;
        int height;
        float scale;
        int capturedWidth;
        int capturedHeight;
    };
    // A screen wider than the largest texture gives the largest.
    for (const Case& one :
         {Case{64, 32, 1, 64, 32}, Case{128, 64, 1, 128, 64}, Case{128, 64, 1, 128, 64}, Case{64, 32, 1, 64, 32},
          Case{128, 64, 0.5f, 64, 32}, Case{9000, 8, 1, 8192, 8}, Case{9000, 8, 1, 8192, 8}}) {
        SCOPED_TRACE(testing::Message() << one.width << " " << one.scale);
        Screen::SetSize(one.width, one.height);
        StepFrames(3);
        results.clear();
        Manager()->SetCaptureTexConfig(one.scale, Count(), false, 0, 1, -1);
        StepFrames(3);
        EXPECT_EQ(results, std::vector{true});
        ASSERT_TRUE(Manager()->GetCaptureTex());
        EXPECT_EQ(Manager()->GetCaptureTex()->width(), one.capturedWidth);
        EXPECT_EQ(Manager()->GetCaptureTex()->height(), one.capturedHeight);
    }
}

TEST_F(CaptureTest, TheCaptureTextureIsKeptForTheSameScaleAndCopiedOnRequest) {
    Manager()->SetCaptureTexConfig(0.5f, nullptr, false, 0, 1, -1);
    StepFrames(2);
    const Ref<RenderTexture> first = Manager()->GetCaptureTex();
    Manager()->SetCaptureTexConfig(0.5f, nullptr, false, 0, 1, -1);
    StepFrames(2);
    EXPECT_EQ(Manager()->GetCaptureTex(), first);

    const Ref<RenderTexture> copy = Manager()->GetDuplicateTex();
    EXPECT_NE(copy, first);
    EXPECT_TRUE(Shows(Graphics::Capture(copy), {0.1f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(Graphics::Capture(copy), {0.9f, 0.5f}, Color::blue()));

    Manager()->SetCaptureTexConfig(0.25f, nullptr, false, 0, 1, -1);
    StepFrames(2);
    EXPECT_EQ(Manager()->GetCaptureTex()->width(), 16);
    EXPECT_TRUE(first->IsDestroyed());
    Manager()->CleanCapture();
    EXPECT_FALSE(Manager()->GetDuplicateTex());
}

TEST_F(CaptureTest, NothingIsCapturedWhenNoCameraRenders) {
    Manager()->SetCaptureTexConfig(0.05f, Count(), true, 2, 1, -1);
    camera->setEnabled(false);
    StepFrames(3);
    EXPECT_EQ(results, std::vector{false});
    // The scale is at least a tenth, also when it is not a number.
    EXPECT_EQ(Manager()->GetCaptureTex()->width(), 6);
    Manager()->SetCaptureTexConfig(std::numeric_limits<float>::quiet_NaN(), Count(), true, 2, 1, -1);
    StepFrames(3);
    EXPECT_EQ(Manager()->GetCaptureTex()->width(), 6);

    // Nor when the camera asked for is switched off, with or without the blur.
    camera->setEnabled(true);
    MakePipelineCamera("Back", -1, Color::green())->setEnabled(false);
    for (const bool useBlur : {false, true}) {
        results.clear();
        Manager()->SetCaptureTexConfig(1, Count(), useBlur, 2, 1, 0);
        StepFrames(3);
        EXPECT_EQ(results, std::vector{false});
    }
}

} // namespace
} // namespace Vesk
