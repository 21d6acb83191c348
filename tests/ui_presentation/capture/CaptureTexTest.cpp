/*
 * Runs the camera-side capture, and in three of the four tests the UI image capture beside it,
 * through real frames, then reads the resulting textures back pixel by pixel. Each test sets the
 * screen size, places a red square before a camera, files a request with a callback and steps
 * frames, since the answer arrives only while frames run. The callback pushes into a local vector,
 * so its length counts the captures answered and its values tell success from failure. Captured
 * logs cover what the callback can't report.
 */
#include "ui_presentation/capture/CaptureTex.h"

#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "ui_presentation/capture/CaptureBlur.h"
#include "ui_presentation/capture/PostCaptureImage.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

TEST(CaptureTexTest, CopiesItsCameraOnceARequest) {
    // Without this shader the blurred request below would still be answered with true, but with a
    // sharp picture, as the last test shows.
    const Ref blur = Testing::ContentShader("Lumo_Blur");
    Screen::SetSize(64, 32);
    const Ref<Camera> camera = Testing::MakeCamera("Main");
    Testing::MakeSquare({1, 0, 0}, 2, Color::red());
    const Ref capture = camera->sceneObject()->AddComponent<CaptureTex>();
    std::vector<bool> results;
    const auto told = [&](bool succeeded) { results.push_back(succeeded); };

    EXPECT_TRUE(capture->SetTexConfig(1, told, false, CaptureTex::BlurScale::ONE, 2, 1, 0));
    // Repeating the same settings returns false and files no second request, which is why the
    // three frames below bring a single answer.
    EXPECT_FALSE(capture->SetTexConfig(1, told, false, CaptureTex::BlurScale::ONE, 2, 1, 0)) << "nothing changed";
    StepFrames(3);
    EXPECT_THAT(results, ElementsAre(true)) << "one capture for one request";
    const Ref<Texture2D> plain = Graphics::Capture(capture->GetTex());
    ASSERT_EQ(plain->width(), 64);
    EXPECT_TRUE(Testing::Shows(plain, {0.9f, 0.5f}, Color::red()));
    EXPECT_TRUE(Testing::Shows(plain, {0.1f, 0.5f}, Color::black()));

    EXPECT_TRUE(capture->SetTexConfig(1, told, true, CaptureTex::BlurScale::HALF, 2, 1, 0));
    StepFrames(2);
    EXPECT_THAT(results, ElementsAre(true, true));
    const Ref<Texture2D> blurred = Graphics::Capture(capture->GetTex());
    // HALF halves the 64 by 32 screen to 32 by 16, so row 8, read below, runs through the middle
    // of the picture.
    ASSERT_EQ(blurred->width(), 32);
    // Red is near 0 or 1 on either side of a sharp edge. Pixels strictly between 0.05 and 0.95
    // therefore measure how far the blur has spread the square's left edge.
    int soft = 0;
    for (int x = 0; x < blurred->width(); ++x)
        soft += blurred->GetPixel(x, 8).r > 0.05f && blurred->GetPixel(x, 8).r < 0.95f;
    EXPECT_GT(soft, 2);
    EXPECT_TRUE(capture->SetTexConfig(1, told, true, CaptureTex::BlurScale::HALF, 3, 1, 0)) << "a stronger blur";
    const Ref<RenderTexture> copy = capture->GetDuplicateTex();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, capture->GetTex());

    // A callback that raises is logged, and ends neither the rendering nor later captures.
    const Testing::LogCapture log;
    // No frame has run since the stronger blur was requested, so this request replaces that one
    // and its callback is never told.
    capture->SetTexConfig(
        1, [](bool) { throw Error("a script's error"); }, false, CaptureTex::BlurScale::ONE, 2, 1, 0);
    StepFrames(2);
    EXPECT_EQ(log.Count("[CaptureTex] UpdateTexCB Error(a script's error)"), 1);
    capture->SetTexConfig(1, told, false, CaptureTex::BlurScale::ONE, 2, 1, 0);
    // The changed settings and this explicit request fall before the same frame and merge into one
    // capture: two earlier answers plus this one make 3.
    capture->SetUpdateTextureContent();
    StepFrames(2);
    EXPECT_EQ(results.size(), 3u);
}

TEST(CaptureTexTest, AScaleThatIsNotANumberCapturesNothingInEitherCapture) {
    const Ref blur = Testing::ContentShader("Lumo_Blur");
    Screen::SetSize(64, 32);
    const Ref<Camera> camera = Testing::MakeCamera("Main");
    const Testing::LogCapture log;
    // NaN compares false with everything, so a plain test for zero or less would let it through;
    // it needs its own case beside the negative and zero scales.
    for (const float scale : {std::nanf(""), -0.5f, 0.0f}) {
        std::vector<bool> results;
        const auto told = [&](bool succeeded) { results.push_back(succeeded); };
        const Ref capture = camera->sceneObject()->AddComponent<CaptureTex>();
        capture->SetTexConfig(scale, told, true, CaptureTex::BlurScale::QUARTER, 2, 1, 0);
        const Ref image = Testing::AddElement<PostCaptureImage>(Testing::MakeCanvas(), "Backdrop", {0, 0, 64, 32});
        image->SetUpdateTexCB(told);
        image->setCurrentScale(scale);
        image->SetUpdatePostCTexContent(false);
        StepFrames(2);
        // One false comes from each capture: a refused scale must still be answered, or a caller
        // waiting for its backdrop would never hear back.
        EXPECT_THAT(results, ElementsAre(false, false)) << scale;
        EXPECT_FALSE(capture->GetTex()) << scale;
        // The camera is shared by all three passes, so the component has to go before the next
        // pass adds its own.
        DestroyImmediate(capture);
    }
    EXPECT_GE(log.Count("Create Fail : Current Resolution to low"), 1);
}

TEST(CaptureTexTest, BothCapturesOfAScreenLongerThanATextureCanBeTakeTheShrunkPicture) {
    const Ref blur = Testing::ContentShader("Lumo_Blur");
    // Each direction gets its turn as the long side. With 2 * MaxSize by 64, the picture has to
    // shrink by half to fit.
    for (const auto& [width, height] : {std::pair(2 * Texture::MaxSize, 64), std::pair(64, 2 * Texture::MaxSize)}) {
        Screen::SetSize(width, height);
        const Ref<Camera> camera = Testing::MakeCamera("Main");
        // Centred on the origin, the square covers the middle of the view in the wide and the tall
        // screen alike, so one sample point serves both.
        Testing::MakeSquare({}, 2, Color::red());
        std::vector<bool> results;
        const auto told = [&](bool succeeded) { results.push_back(succeeded); };
        const Ref capture = camera->sceneObject()->AddComponent<CaptureTex>();
        capture->SetTexConfig(1, told, false, CaptureTex::BlurScale::ONE, 2, 1, 0);
        const Ref image = Testing::AddElement<PostCaptureImage>(Testing::MakeCanvas(), "Backdrop", {0, 0, 64, 32});
        image->SetUpdateTexCB(told);
        image->SetUpdatePostCTexContent(false);
        StepFrames(2);
        EXPECT_THAT(results, ElementsAre(true, true)) << width;
        ASSERT_TRUE(capture->GetTex());
        const Ref<Texture2D> picture = Graphics::Capture(capture->GetTex());
        EXPECT_EQ(std::max(picture->width(), picture->height()), Texture::MaxSize);
        EXPECT_TRUE(Testing::Shows(picture, {0.5f, 0.5f}, Color::red())) << width;
        DestroyImmediate(camera->sceneObject());
        DestroyImmediate(image->sceneObject());
    }
    // The screen size is static state that outlives the test, so an ordinary size is put back for
    // whatever runs next.
    Screen::SetSize(64, 32);
}

TEST(CaptureTexTest, WithoutTheBlurShaderBothCapturesStillTakeThePictureAndSaySo) {
    Screen::SetSize(64, 32);
    const Ref<Camera> camera = Testing::MakeCamera("Main");
    Testing::MakeSquare({1, 0, 0}, 2, Color::red());
    const Testing::LogCapture log;
    for (const bool blurred : {false, true}) {
        std::vector<bool> results;
        const auto told = [&](bool succeeded) { results.push_back(succeeded); };
        const Ref capture = camera->sceneObject()->AddComponent<CaptureTex>();
        capture->SetTexConfig(1, told, blurred, CaptureTex::BlurScale::ONE, 2, 1, 0);
        const Ref image = Testing::AddElement<PostCaptureImage>(Testing::MakeCanvas(), "Backdrop", {0, 0, 64, 32});
        image->SetUpdateTexCB(told);
        // The flag is the opposite of the one given to the camera's capture, so over the two
        // passes each capture runs with both values.
        image->SetUpdatePostCTexContent(!blurred);
        StepFrames(2);
        EXPECT_THAT(results, ElementsAre(true, true)) << blurred;
        ASSERT_TRUE(capture->GetTex() && image->screenShot()) << blurred;
        // The picture is expected in both passes: a missing shader costs the blur, not the capture
        // or its success.
        EXPECT_TRUE(Testing::Shows(Graphics::Capture(capture->GetTex()), {0.9f, 0.5f}, Color::red())) << blurred;
        EXPECT_TRUE(Testing::Shows(Graphics::Capture(image->screenShot()), {0.9f, 0.5f}, Color::red())) << blurred;
        DestroyImmediate(capture);
        DestroyImmediate(image->sceneObject());
    }
    const std::string missing = " is missing: the capture is not blurred";
    // Both passes together leave one line for each kind of capture, told apart by the prefix.
    EXPECT_EQ(log.Count(Format("[CaptureTex] The blur shader {0}{1}", CaptureBlur::ShaderName, missing)), 1);
    EXPECT_EQ(log.Count(Format("[PostCaptureImage] The blur shader {0}{1}", CaptureBlur::ShaderName, missing)), 1);
}

} // namespace
} // namespace Vesk
