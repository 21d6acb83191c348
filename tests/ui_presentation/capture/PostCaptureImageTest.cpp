#include "ui_presentation/capture/PostCaptureImage.h"

#include "platform/assets/Resources.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

class PostCaptureImageTest : public Test {
protected:
    void SetUp() override {
        blur = Testing::ContentShader("Lumo_Blur");
        Screen::SetSize(64, 32);
        Testing::MakeCamera("Main");
        // The right half of the view is red.
        Testing::MakeSquare({1, 0, 0}, 2, Color::red());
        image = Testing::AddElement<PostCaptureImage>(Testing::MakeCanvas(), "Backdrop", {0, 0, 64, 32});
        image->SetUpdateTexCB([this](bool succeeded) { results.push_back(succeeded); });
    }

    /// The red of each column across the middle row of the captured picture.
    std::vector<float> Row() const {
        const Ref<Texture2D> picture = Graphics::Capture(image->screenShot());
        std::vector<float> reds;
        for (int x = 0; x < picture->width(); ++x)
            reds.push_back(picture->GetPixel(x, picture->height() / 2).r);
        return reds;
    }

    Ref<Shader> blur;
    Ref<PostCaptureImage> image;
    std::vector<bool> results;
};

TEST_F(PostCaptureImageTest, ABlurredCaptureDiffersFromAPlainOne) {
    image->SetUpdatePostCTexContent(true);
    StepFrames(1);
    ASSERT_THAT(results, ElementsAre(true));
    ASSERT_EQ(image->screenShot()->width(), 64);
    EXPECT_EQ(image->texture(), image->screenShot());
    const std::vector<float> plain = Row();
    EXPECT_NEAR(plain[10], 0, 0.02);
    EXPECT_NEAR(plain[54], 1, 0.02);
    EXPECT_EQ(std::ranges::count_if(plain, [](float red) { return red > 0.05f && red < 0.95f; }), 0) << "a sharp edge";

    image->blurTimes = 2;
    image->SetUpdatePostCTexContent();
    StepFrames(1);
    ASSERT_THAT(results, ElementsAre(true, true));
    EXPECT_EQ(image->screenShot()->width(), 32) << "blurred at half the size";
    EXPECT_EQ(image->screenShot()->height(), 16);
    const std::vector<float> blurred = Row();
    EXPECT_GT(std::ranges::count_if(blurred, [](float red) { return red > 0.05f && red < 0.95f; }), 2) << "a soft edge";
    EXPECT_LT(blurred[2], 0.2f) << PrintToString(blurred);
    EXPECT_GT(blurred[29], 0.8f) << PrintToString(blurred);

    // More levels than the pyramid has stop at its 16, whose last is one pixel: the picture is all one colour.
    image->blurTimes = 40;
    image->SetUpdatePostCTexContent();
    StepFrames(1);
    ASSERT_THAT(results, ElementsAre(true, true, true));
    for (const float red : Row())
        EXPECT_NEAR(red, 0.5, 0.05);
}

// The capture draws the cameras in the order of their depths, as the frame does, and one whose depth is no number at
// the default depth: compared as it stood, it was neither below nor above any other, and the cameras after it in the
// list drew in the order that they were made.
TEST_F(PostCaptureImageTest, TheCaptureDrawsTheCamerasByDepthAndOneThatIsNoNumberAtTheDefault) {
    for (const auto& [name, depth] :
         {std::pair{"Three", 3.0f}, {"Unset", std::numeric_limits<float>::quiet_NaN()}, {"One", 1.0f}})
        Testing::MakeCamera(name)->depth = depth;
    std::vector<std::string> drawn;
    const Delegate<void(const Ref<Camera>&)> heard = [&](const Ref<Camera>& camera) {
        drawn.push_back(camera->sceneObject()->name());
    };
    Camera::onPostRender += heard;
    image->SetUpdatePostCTexContent();
    StepFrames(1);
    Camera::onPostRender -= heard;
    ASSERT_THAT(results, ElementsAre(true));
    EXPECT_THAT(drawn, ElementsAre("Main", "Unset", "One", "Three", "Main", "Unset", "One", "Three"))
        << "the frame's cameras, then the capture's";
}

TEST_F(PostCaptureImageTest, ScalesFormatsAndDestruction) {
    image->setCurrentScale(2);
    EXPECT_EQ(image->currentScale(), 1);
    image->setCurrentScale(-1);
    EXPECT_EQ(image->currentScale(), 0);
    image->SetUpdatePostCTexContent();
    StepFrames(1);
    EXPECT_THAT(results, ElementsAre(false)) << "no texture of no size";

    const Testing::LogCapture log;
    image->setCurrentTextureFormat(5);
    EXPECT_EQ(image->currentTextureFormat(), 0);
    EXPECT_EQ(log.Count("Not Such Textrueformat"), 1);
    image->setCurrentTextureFormat(8);
    EXPECT_EQ(image->currentTextureFormat(), 8);
    EXPECT_EQ(PostCaptureImage::FormatOf(0), RenderTextureFormat::ARGB32);
    EXPECT_EQ(PostCaptureImage::FormatOf(8), RenderTextureFormat::ARGB2101010);

    // Two requests in one frame, then the image goes: neither capture runs on it.
    image->setCurrentScale(1);
    int destroyed = 0;
    image->SetDestroyCB([&] { ++destroyed; });
    image->SetUpdatePostCTexContent();
    image->SetUpdatePostCTexContent();
    DestroyImmediate(image->sceneObject());
    StepFrames(2);
    EXPECT_THAT(results, ElementsAre(false));
    EXPECT_EQ(destroyed, 1);
}

// Neither the scale nor the format was stored: a layout could give neither, and a copy of an image that a script had
// set to capture at half the screen's size in the wide format went back to the whole screen and the narrow one.
TEST_F(PostCaptureImageTest, ALayoutGivesTheScaleAndFormatWithinTheirRulesAndACopyKeepsThem) {
    image->setCurrentScale(0.5f);
    image->setCurrentTextureFormat(8);
    const Testing::LogCapture log;
    const auto backdrop = [](const std::string& fields) {
        return R"({"components": [{"$type": "RectTransform"}, {"$type": "PostCaptureImage", )" + fields + "}]}";
    };
    Testing::Pack({{"builtin.ab/Half.template", backdrop(R"("currentScale": 0.5, "currentTextureFormat": 8)")},
                   {"builtin.ab/Beyond.template", backdrop(R"("currentScale": 2, "currentTextureFormat": 5)")}});
    struct Case {
        const char* name;
        float scale;
        int format;
    };
    for (const auto& [name, scale, format] : {Case{"Half", 0.5f, 8}, Case{"Beyond", 1, 0}}) {
        const Ref<PostCaptureImage> authored =
            Instantiate(Resources::Load<SceneObject>(name))->GetComponent<PostCaptureImage>();
        EXPECT_EQ(authored->currentScale(), scale) << name;
        EXPECT_EQ(authored->currentTextureFormat(), format) << name;
    }
    EXPECT_EQ(log.Count("Not Such Textrueformat"), 1) << "a format that is not allowed is refused as a script's is";

    const Ref<PostCaptureImage> copy = Instantiate(image->sceneObject())->GetComponent<PostCaptureImage>();
    EXPECT_EQ(copy->currentScale(), 0.5f);
    EXPECT_EQ(copy->currentTextureFormat(), 8);
}

// A format chosen after a capture of the same size took no effect: the picture of the narrow format was kept.
TEST_F(PostCaptureImageTest, AFormatChosenAfterACaptureTakesEffectAtTheNext) {
    image->SetUpdatePostCTexContent();
    StepFrames(1);
    ASSERT_THAT(results, ElementsAre(true));
    EXPECT_EQ(image->screenShot()->format(), RenderTextureFormat::ARGB32);
    image->setCurrentTextureFormat(8);
    image->SetUpdatePostCTexContent();
    StepFrames(1);
    ASSERT_THAT(results, ElementsAre(true, true));
    EXPECT_EQ(image->screenShot()->format(), RenderTextureFormat::ARGB2101010);
}

} // namespace
} // namespace Vesk
