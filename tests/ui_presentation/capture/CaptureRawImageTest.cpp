#include "ui_presentation/capture/CaptureRawImage.h"

#include "render/RenderFixture.h"
#include "render/core/RenderCameraManager.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

class CaptureRawImageTest : public Testing::RenderFixture {
protected:
    CaptureRawImageTest() {
        StartPipeline();
        camera = MakePipelineCamera("Main", 0, Color::blue());
        Testing::MakeSquare({-1, 0, 0}, 2, Color::red());
        StepFrames();
        image = Testing::AddElement<CaptureRawImage>(Testing::MakeCanvas(), "Backdrop", {0, 0, 64, 32});
        image->SetUpdateTexCB([this](bool captured) { results.push_back(captured); });
    }

    Ref<Camera> camera;
    Ref<CaptureRawImage> image;
    std::vector<bool> results;
};

TEST_F(CaptureRawImageTest, ShowsThePipelinesCaptureAndForgetsAGoneImage) {
    image->useBlur = false;
    image->SetUpdateCTexContent(camera);
    StepFrames(4);
    ASSERT_THAT(results, ElementsAre(true));
    EXPECT_EQ(image->texture(), RenderCameraManager::Instance()->GetCaptureTex());
    EXPECT_TRUE(Testing::Shows(Graphics::Capture(RenderCameraManager::Instance()->GetCaptureTex()), {0.1f, 0.5f},
                               Color::red()));
    const Ref<RenderTexture> copy = image->GetDuplicateRT();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, RenderCameraManager::Instance()->GetCaptureTex());

    const Testing::LogCapture log;
    const Ref<Camera> stranger = Testing::MakeCamera("Stranger");
    image->SetUpdateCTexContent(stranger);
    EXPECT_EQ(log.Count("无法管理"), 1) << "a camera that the pipeline does not manage";

    // Destroyed while its capture is under way: the answer reaches nobody.
    int destroyed = 0;
    image->SetDestroyCB([&] { ++destroyed; });
    image->SetUpdateCTexContent(camera);
    DestroyImmediate(image->sceneObject());
    StepFrames(4);
    EXPECT_THAT(results, ElementsAre(true));
    EXPECT_EQ(destroyed, 1);
}

// A dialog with a captured backdrop opened over another: both show the one capture, and when the one over it closed,
// the capture went with it and the backdrop under it turned into a plain white panel.
TEST_F(CaptureRawImageTest, TheCaptureStaysWhileAnotherImageShowsIt) {
    image->useBlur = false;
    image->SetUpdateCTexContent(camera);
    StepFrames(4);
    const Ref<CaptureRawImage> over =
        Testing::AddElement<CaptureRawImage>(Testing::MakeCanvas(), "Over", {0, 0, 64, 32});
    over->useBlur = false;
    over->SetUpdateTexCB([&](bool captured) { results.push_back(captured); });
    over->SetUpdateCTexContent(camera);
    StepFrames(4);
    ASSERT_THAT(results, ElementsAre(true, true));
    const Ref<RenderTexture> capture = RenderCameraManager::Instance()->GetCaptureTex();
    EXPECT_EQ(image->texture(), capture) << "one capture for both";

    DestroyImmediate(over->sceneObject());
    StepFrames(2);
    EXPECT_TRUE(capture) << "the image under it still shows the capture";
    EXPECT_EQ(image->texture(), capture);
    EXPECT_TRUE(Testing::Shows(Graphics::Capture(capture), {0.1f, 0.5f}, Color::red()));

    DestroyImmediate(image->sceneObject());
    EXPECT_FALSE(capture) << "the last image takes the capture with it";
    EXPECT_FALSE(RenderCameraManager::Instance()->GetCaptureTex());
}

// A dialog built hidden and closed unseen never woke its image, so the image had no destroy of its own to leave the
// images showing the capture: the shell of every such dialog was kept for good.
TEST_F(CaptureRawImageTest, AnImageGoneUnseenIsNotKept) {
    Ref<SceneObject> hidden = Testing::MakeCanvas();
    hidden->SetActive(false);
    const Ref<CaptureRawImage> unseen = Testing::AddElement<CaptureRawImage>(hidden, "Unseen", {0, 0, 64, 32});
    const Ref<CaptureRawImage> bystander = Testing::AddElement<CaptureRawImage>(hidden, "Bystander", {0, 0, 64, 32});
    unseen->useBlur = false;
    unseen->SetUpdateCTexContent(camera);
    StepFrames(4);
    image->useBlur = false;
    image->SetUpdateCTexContent(camera);
    StepFrames(4);
    const Ref<RenderTexture> capture = RenderCameraManager::Instance()->GetCaptureTex();
    ASSERT_TRUE(capture);
    ASSERT_EQ(unseen->texture(), capture);
    ASSERT_EQ(image->texture(), capture);

    DestroyImmediate(std::exchange(hidden, nullptr));
    DestroyImmediate(image->sceneObject());
    EXPECT_FALSE(capture) << "the last image shown takes the capture with it";
    EXPECT_FALSE(RenderCameraManager::Instance()->GetCaptureTex());
    EXPECT_EQ(unseen->HolderCount(), bystander->HolderCount()) << "held as one that never showed the capture is";
}

} // namespace
} // namespace Vesk
