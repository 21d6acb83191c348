#include "ui_presentation/capture/UIModel.h"

#include "core/layers/LayerType.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/scene/SceneManager.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "ui_presentation/capture/PreViewUIModel.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;
using Testing::MakeSquare;
using Testing::Shows;

class UIModelTest : public Test {
protected:
    void SetUp() override {
        Graphics::Open();
        shaders = {Testing::ContentShader("Lumo_Blur"), Testing::ContentShader("UIModel")};
    }

    /// A model view at x = 100 whose camera looks straight at the root, orthographically, two units across.
    Ref<UIModel> MakeModel(int width = 128, int height = 128) {
        const Ref model = UIModel::Create(7, nullptr, 1, 2, width, height, 0, 100, 0, 0, false, false, true);
        model->SetCamerePojectionModel(true);
        model->SetSizeAndPosition(1, {0, 0, -5});
        model->SetCameraRotation({});
        return model;
    }

    /// Green on the model's layer over the left half of its view, and red on the default layer over the right half.
    void PlaceSquares() {
        const Ref<MeshRenderer> green = MakeSquare({99, 0, 0}, 2, Color::green());
        green->sceneObject()->setLayer(LayerType::Layer_UIModel_L());
        MakeSquare({101, 0, 0}, 2, Color::red());
    }

    /// The green of each column across a row of the model's picture.
    static std::vector<float> Row(const Ref<UIModel>& model, float v) {
        const Ref<Texture2D> picture = Graphics::Capture(model->target());
        std::vector<float> greens;
        for (int x = 0; x < picture->width(); ++x)
            greens.push_back(picture->GetPixel(x, int(v * float(picture->height()))).g);
        return greens;
    }
    static long Soft(const std::vector<float>& greens) {
        return std::ranges::count_if(greens, [](float green) { return green > 0.6f && green < 0.95f; });
    }

    std::vector<Ref<Shader>> shaders;
    const Testing::LogCapture log;
};

TEST(UIModelContentTest, AMissingDisplayShaderOrModelLayerIsNamed) {
    Graphics::Open();
    const Testing::LogCapture log;
    const Ref model = UIModel::Create(3, nullptr, 1, 2, 128, 128, 0, 0, 0, 0, false, false, true);
    EXPECT_EQ(log.Count("[UIModel] The display shader Q5/UI/UIModel is missing: model 3 is shown unlit"), 1);
    const Ref<RawImage> image = Testing::AddElement<RawImage>(Testing::MakeCanvas(), "Model", {0, 0, 128, 128});
    model->SetRawImage(image);
    EXPECT_EQ(image->texture(), model->target()) << "still shown";
    model->Destroy();

    // Settings without the model layer: refused with its name, and nothing is left in the scene.
    const int layer = LayerType::Layer_UIModel_L();
    LayerType::setLayer_UIModel_L(-1);
    const size_t objects = SceneManager::GetActiveScene()->GetRootObjects().size();
    EXPECT_THAT([] { UIModel::Create(4, nullptr, 1, 2, 128, 128, 0, 0, 0, 0, false, false, true); },
                ThrowsMessage<ArgumentError>(HasSubstr("Model 4 cannot be shown: the layers have no \"UIModel\"")));
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootObjects().size(), objects);
    LayerType::setLayer_UIModel_L(layer);
}

TEST_F(UIModelTest, ShowsOnlyItsOwnLayerAndGivesEveryTargetBack) {
    const int before = RenderTexture::temporariesOnLoan();
    PlaceSquares();
    const Ref model = MakeModel();
    EXPECT_EQ(model->GetUIModelRoot()->name(), "Model7");
    EXPECT_EQ(model->GetUICamera()->sceneObject()->name(), "model7-Camera");
    EXPECT_EQ(model->GetUICamera()->cullingMask, Layers::Bit(LayerType::Layer_UIModel_L()));
    EXPECT_EQ(model->target()->name(), "UI-ModelRenderTarget-7");
    StepFrames(1);
    const Ref<Texture2D> picture = Graphics::Capture(model->target());
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::green()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color(0.51f, 0.51f, 0.51f))) << "the red square is not on its layer";
    EXPECT_EQ(picture->GetPixel(96, 64).a, 0) << "the cleared background lets the UI show through";

    // The blur's temporaries live only inside the camera's rendering.
    model->UpdateCameraPartialBlurModel(true, 1, 3, 0, 0);
    StepFrames(2);
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before + 1);
    model->Destroy();
    EXPECT_TRUE(model->GetUIModelRoot()->IsDestroyed());
    EXPECT_TRUE(model->material()->IsDestroyed());
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before);
    model->Destroy();
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before) << "a second destroy returns nothing twice";
    EXPECT_FALSE(model->IsActive());
}

TEST_F(UIModelTest, AModelLetGoOfAfterItsScreenClosedGivesItsTargetBack) {
    // A screen opened again and again whose script let its model go without Destroy kept a target on loan each time.
    const int before = RenderTexture::temporariesOnLoan();
    std::vector<Ref<UIModel>> models;
    for (const bool isBlurred : {false, true, true}) {
        const Ref<SceneObject> screen = SceneObject::Create("Screen");
        models.push_back(UIModel::Create(7, screen, 1, 2, 128, 128, 0, 100, 0, 0, false, false, true));
        models.back()->UpdateCameraPartialBlurModel(isBlurred, 0.3f, 2, 0.5f, 0.5f);
        StepFrames(1);
        DestroyImmediate(screen);
    }
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before + 3) << "the scripts may still call Destroy";
    models.front()->Destroy();
    models.clear();
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before);
}

TEST_F(UIModelTest, AParentTooDeepForTheModelsObjectsKeepsNothingOfThem) {
    struct Case {
        const char* what;
        int depth;
        bool isPreview;
    };
    // The tree takes 256 levels.
    const Case cases[] = {
        {"the root", 256, false},
        {"the camera below the root", 255, false},
        {"the preview's canvas", 256, true},
    };
    const int before = RenderTexture::temporariesOnLoan();
    for (const Case& c : cases) {
        const Ref<SceneObject> top = SceneObject::Create("Top");
        Ref<SceneObject> deepest = top;
        for (int depth = 1; depth < c.depth; ++depth) {
            const Ref<SceneObject> level = SceneObject::Create("Level");
            level->transform()->SetParent(deepest->transform(), false);
            deepest = level;
        }
        const size_t roots = SceneManager::GetActiveScene()->GetRootObjects().size();
        if (c.isPreview) {
            deepest->AddComponent<Camera>();
            deepest->AddComponent<PreViewUIModel>();
        } else {
            EXPECT_THROW(UIModel::Create(7, deepest, 1, 2, 128, 128, 0, 0, 0, 0, false, false, true), Error) << c.what;
        }
        EXPECT_EQ(SceneManager::GetActiveScene()->GetRootObjects().size(), roots) << c.what;
        EXPECT_EQ(deepest->transform()->childCount(), 0) << c.what;
        DestroyImmediate(top);
    }
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before);
}

TEST_F(UIModelTest, ThePartialBlurSoftensOnlyWhatLiesOutsideItsCircle) {
    PlaceSquares();
    const Ref model = MakeModel(512, 256);
    StepFrames(1);
    EXPECT_EQ(Soft(Row(model, 0.5f)), 0) << "a sharp edge";

    model->UpdateCameraPartialBlurModel(true, 1, 3, 0, 0);
    StepFrames(1);
    EXPECT_LE(Soft(Row(model, 0.5f)), 1) << "inside the circle";
    EXPECT_GT(Soft(Row(model, 0.95f)), 4) << "outside it";

    // Every update of the target drops the blur; levels beyond the pyramid stop at 16 without a fault.
    model->UpdateModelCameraState(512, 256);
    EXPECT_TRUE(model->commandBuffer()->commands().empty());
    model->UpdateCameraPartialBlurModel(true, 1, 40, 0, 0);
    StepFrames(1);
    EXPECT_GT(Soft(Row(model, 0.95f)), 4);
    model->UpdateCameraPartialBlurModel(false, 1, 3, 0, 0);
    StepFrames(1);
    EXPECT_EQ(Soft(Row(model, 0.95f)), 0);
    model->Destroy();
}

TEST_F(UIModelTest, TheTargetFollowsItsSettings) {
    const Ref narrow = UIModel::Create(1, nullptr, 0, 0, 0, 64, 0, 0, 0, 0, false, false, true);
    EXPECT_EQ(log.Count("分辨率0X64不符合尺寸, 使用默认分辨率(128X128)"), 1);
    EXPECT_EQ(narrow->target()->width(), 128);
    narrow->Destroy();

    const Ref model = UIModel::Create(2, nullptr, 0, 2, 100, 300, 0, 0, 0, 0, true, true, true);
    EXPECT_EQ(log.Count("不符合尺寸"), 1) << "100 is raised to 128 without a word";
    EXPECT_EQ(model->target()->width(), 128);
    EXPECT_EQ(model->target()->format(), RenderTextureFormat::DefaultHDR) << "HDR takes the default HDR format";
    EXPECT_EQ(model->modelCameraCurTag(), 26);
    const Ref<RenderTexture> kept = model->target();
    model->UpdateModelCameraState(100, 300, 0, true, true, true);
    EXPECT_EQ(model->target(), kept);

    model->UpdateModelCameraState(300, 200, 8, false, false, true);
    EXPECT_EQ(model->target()->format(), RenderTextureFormat::ARGB2101010);
    model->UpdateModelCameraState(31);
    EXPECT_EQ(log.Count("The RenderTextFormat 31 is not support!"), 1);
    EXPECT_EQ(model->target()->format(), RenderTextureFormat::Default);

    const Ref image = Testing::AddElement<RawImage>(Testing::MakeCanvas(), "Model");
    model->AutoSetRawImage(image);
    EXPECT_EQ(image->texture(), model->target());
    EXPECT_EQ(image->material(), model->material());
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(300, 200));

    model->SetCameraFileOfView(25);
    model->SetCameraFileOfView(-1);
    EXPECT_EQ(model->GetUICamera()->fieldOfView, 40);
    model->SetBgColor(1, 0, 0);
    model->ResetToDefaultSettings();
    EXPECT_EQ(model->target()->width(), 128);
    EXPECT_EQ(model->GetUICamera()->backgroundColor, Color(0.50980395f, 0.50980395f, 0.50980395f, 0));
    model->HideModel();
    EXPECT_FALSE(model->IsActive());
    model->Destroy();
}

TEST_F(UIModelTest, AnImageShowsItsOwnModelAfterTheTargetIsRemadeOrTheViewIsGone) {
    // A target given back goes to the next view that asks for one of its kind: an image still showing it would show
    // that view's model in place of its own.
    const Ref first = MakeModel();
    const Ref image = Testing::AddElement<RawImage>(Testing::MakeCanvas(), "Model");
    first->SetRawImage(image);
    first->UpdateModelCameraState(256, 256);
    EXPECT_EQ(image->texture(), first->target()) << "the image follows the remade target";

    const Ref other = Testing::AddElement<RawImage>(Testing::MakeCanvas(), "Other");
    first->SetRawImage(other);
    first->SetRawImage(image);
    other->setTexture(nullptr);
    first->UpdateModelCameraState(128, 128);
    EXPECT_EQ(image->texture(), first->target());
    EXPECT_EQ(other->texture(), nullptr) << "an image given something else since is left alone";

    first->Destroy();
    EXPECT_EQ(image->texture(), nullptr);
    const Ref second = MakeModel();
    EXPECT_NE(image->texture(), second->target());
    second->Destroy();
}

TEST_F(UIModelTest, ASizeTheDeviceCannotMakeLeavesNothingBehindAndChangesNothing) {
    const Ref<SceneObject> root = SceneObject::Create("Root");
    const Ref model = UIModel::Create(3, root, 0, 0, 200, 100, 0, 0, 0, 0, false, false, true);
    const Ref<RenderTexture> kept = model->target();
    for (const auto& [width, height] : {std::pair(65536, 65536), std::pair(200, 1 << 20)}) {
        EXPECT_ANY_THROW(UIModel::Create(4, root, 0, 0, width, height, 0, 0, 0, 0, false, false, true));
        EXPECT_FALSE(SceneObject::Find("Root/Model4")) << width << " by " << height;
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_ANY_THROW(model->UpdateModelCameraState(width, height)) << "each time it is asked for";
        EXPECT_EQ(model->target(), kept);
        EXPECT_EQ(model->GetUICamera()->targetTexture(), kept);
    }
    model->UpdateModelCameraState(200, 100);
    EXPECT_EQ(model->target(), kept) << "the size it has";
    model->Destroy();
}

/// On a device without float targets, which it asks about once, as it opens.
class UIModelWithoutFloatsTest : public UIModelTest {
protected:
    void SetUp() override {
        // The device stays open for the rest of the process, so one opened without float targets would take them
        // from every later test: this runs only as the process's one test.
        if (Graphics::isOpen())
            GTEST_SKIP() << "An earlier test of this process opened the device with float targets";
        if (UnitTest::GetInstance()->test_to_run_count() > 1)
            GTEST_SKIP() << "Later tests of this process would meet a device without float targets";
        Settings::Set("graphics.floatTargets", false);
        UIModelTest::SetUp();
    }
};

TEST_F(UIModelWithoutFloatsTest, HDRFallsBackToTheDefaultFormat) {
    const Ref model = UIModel::Create(3, nullptr, 0, 0, 128, 128, 0, 0, 0, 0, true, false, true);
    EXPECT_EQ(log.Count("The RenderTextFormat 9 is not support!"), 1);
    EXPECT_EQ(model->target()->format(), RenderTextureFormat::Default);
    model->Destroy();
}

TEST_F(UIModelTest, ThePreviewRendersItsCameraIntoItsImageAndGivesTheTextureBack) {
    const int before = RenderTexture::temporariesOnLoan();
    const Ref<Camera> camera = Testing::MakeCamera("ModelCamera");
    const Ref image = Testing::AddElement<RawImage>(Testing::MakeCanvas(), "Preview");
    const Ref preview = camera->sceneObject()->AddComponent<PreViewUIModel>();
    preview->rawImage = image;
    preview->width = 200;
    preview->height = 100;
    StepFrames(1);
    ASSERT_TRUE(preview->renderTexture());
    EXPECT_EQ(camera->targetTexture(), preview->renderTexture());
    EXPECT_EQ(image->texture(), preview->renderTexture());
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(200, 100));
    EXPECT_EQ(preview->canvasObject()->name(), "UIModelCanvse");
    preview->width = 64;
    StepFrames(1);
    EXPECT_EQ(preview->renderTexture()->width(), 64);
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before + 1);
    // Hidden and shown again, it makes a new canvas, which lays out for the picture's size as the old one did.
    for (int shown = 0; shown < 2; ++shown) {
        EXPECT_EQ(preview->canvasObject()->GetComponent<CanvasScaler>()->referenceResolution, Vector2(64, 100));
        preview->setEnabled(false);
        preview->setEnabled(true);
        StepFrames(1);
    }

    // A size that cannot be made is reported once, and the last picture stays where it was shown.
    const Ref<RenderTexture> shown = preview->renderTexture();
    preview->height = 1 << 20;
    StepFrames(3);
    EXPECT_EQ(log.Count("A texture cannot be 64 by 1048576 pixels"), 1);
    EXPECT_EQ(preview->renderTexture(), shown);
    EXPECT_EQ(camera->targetTexture(), shown);
    EXPECT_EQ(image->texture(), shown);
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before + 1);
    // Shown again, its new canvas lays out for the picture that it shows, not for the size that was refused.
    preview->setEnabled(false);
    preview->setEnabled(true);
    StepFrames(1);
    EXPECT_EQ(preview->canvasObject()->GetComponent<CanvasScaler>()->referenceResolution, Vector2(64, 100));
    DestroyImmediate(camera->sceneObject());
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before);

    // So is one that it is given before it has shown anything; once the size can be made, the picture comes.
    const Ref<Camera> late = Testing::MakeCamera("LateCamera");
    const Ref fresh = late->sceneObject()->AddComponent<PreViewUIModel>();
    fresh->width = 1 << 20;
    StepFrames(3);
    EXPECT_EQ(log.Count("A texture cannot be 1048576 by 512 pixels"), 1);
    EXPECT_FALSE(fresh->renderTexture());
    fresh->width = 32;
    StepFrames(1);
    ASSERT_TRUE(fresh->renderTexture());
    EXPECT_EQ(late->targetTexture(), fresh->renderTexture());
    DestroyImmediate(late->sceneObject());
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before);

    // One put on an object without a camera says so.
    const Ref bare = SceneObject::Create("NoCamera")->AddComponent<PreViewUIModel>();
    StepFrames(1);
    EXPECT_EQ(log.Count("[PreViewUIModel] NoCamera has no camera to preview"), 1);
    DestroyImmediate(bare->sceneObject());
}

} // namespace
} // namespace Vesk
