#include "render/post/DepthOfField.h"

#include "core/scene/ShaderUtils.h"
#include "render/RenderFixture.h"
#include "render/post/PostEffectManager.h"
#include "support/LogCapture.h"

#include <fstream>

namespace Vesk {
namespace {

using namespace Testing;

TEST(DepthOfFieldLensTest, FocalLengthFocusAndCircleFollowTheSettings) {
    struct Case {
        bool useCameraFov;
        float focalLength, focusDistance, fieldOfView;
        KernelSize kernel;
        int height;
        float f, s, maxCoC;
    };
    const Case cases[] = {
        // From a 60-degree camera: f = 0.012 / tan(30 degrees).
        {true, 50, 0.5f, 60, KernelSize::Medium, 1080, 0.020785f, 0.5f, 10.0f / 1080},
        // From the focal length in millimetres; the focus is raised to it when it lies nearer.
        {false, 50, 0.01f, 60, KernelSize::Small, 1080, 0.05f, 0.05f, 6.0f / 1080},
        // A small screen meets the cap of 5 % of its height.
        {false, 300, 2, 60, KernelSize::VeryLarge, 128, 0.3f, 2, 0.05f},
        // A script may give any number; it is taken as the nearest of the four kernels.
        {false, 50, 1, 60, KernelSize(99), 1080, 0.05f, 1, 18.0f / 1080},
        {false, 50, 1, 60, KernelSize(-5), 1080, 0.05f, 1, 6.0f / 1080},
        {false, 50, 1, 60, KernelSize(std::numeric_limits<int32_t>::min()), 1080, 0.05f, 1, 6.0f / 1080},
    };
    for (const Case& c : cases) {
        DepthOfField settings;
        settings.useCameraFov.value = c.useCameraFov;
        settings.focalLength.value = c.focalLength;
        settings.focusDistance.value = c.focusDistance;
        settings.kernelSize.value = c.kernel;
        const auto lens = DepthOfFieldRenderer::LensFor(settings, c.fieldOfView, c.height);
        EXPECT_NEAR(lens.focalLength, c.f, 1e-5f) << c.focalLength;
        EXPECT_NEAR(lens.distance, c.s, 1e-6f) << c.focalLength;
        EXPECT_NEAR(lens.maxCoC, c.maxCoC, 1e-6f) << c.focalLength;
        // At the focal length itself the coefficient stays finite.
        EXPECT_TRUE(std::isfinite(lens.lensCoeff)) << c.focalLength;
        EXPECT_GT(lens.lensCoeff, 0) << c.focalLength;
    }
}

class DepthOfFieldTest : public RenderFixture {
protected:
    void SetUp() override {
        // A larger screen than the fixture's, since the widest circle is 5 % of the height.
        Screen::SetSize(256, 128);
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::black());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
        // The camera is at z = -10: the left square is at the focus, the right one 8 further.
        MakeSquare({-1, 0, 0}, 0.8f, Color::white());
        MakeSquare({1, 0, 8}, 0.8f, Color::white());
    }

    static Ref<DepthOfField> AddDepthOfField() {
        const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
        volume->isGlobal = true;
        const Ref<DepthOfField> effect =
            Ref<DepthOfField>(dynamic_cast<DepthOfField*>(volume->profile()->AddSettings("DepthOfField").get()));
        effect->useCameraFov.Override(false);
        effect->focalLength.Override(300);
        effect->aperture.Override(0.1f);
        effect->focusDistance.Override(10);
        effect->kernelSize.Override(KernelSize::VeryLarge);
        return effect;
    }

    /// Red along the middle row at a column.
    static float At(const Ref<Texture2D>& picture, int x) { return picture->GetPixel(x, 64).r; }
};

TEST_F(DepthOfFieldTest, BlursWhatLiesBehindTheFocusAndKeepsTheFocusSharp) {
    // The left square spans columns 38 to 89, the right one 166 to 217.
    const Ref<Texture2D> sharp = Frame(2);
    EXPECT_LT(At(sharp, 162), 0.05f);
    EXPECT_GT(At(sharp, 170), 0.95f);

    const Ref<DepthOfField> effect = AddDepthOfField();
    const Ref<Texture2D> picture = Frame(2);
    if (const char* folder = std::getenv("VESK_PICTURES")) {
        const Bytes png = picture->EncodeToPNG();
        std::ofstream(std::string(folder) + "/depth-of-field.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::ssize(png));
    }
    EXPECT_TRUE(PostEffectManager::Instance()->GetSettings<DepthOfField>()->enabled.value);
    // The far square's edge spreads out both ways, and its middle stays white.
    EXPECT_GT(At(picture, 162), 0.1f);
    EXPECT_LT(At(picture, 168), 0.9f);
    EXPECT_GT(At(picture, 192), 0.95f);
    // The square at the focus keeps its edge, and the black beside it stays black.
    EXPECT_GT(At(picture, 87), 0.95f);
    EXPECT_LT(At(picture, 92), 0.05f);
    EXPECT_LT(At(picture, 128), 0.02f);

    // Focused on the far square instead, the near one blurs and the far one sharpens.
    effect->focusDistance.Override(18);
    const Ref<Texture2D> refocused = Frame(2);
    EXPECT_LT(At(refocused, 162), 0.05f);
    EXPECT_GT(At(refocused, 94), 0.1f);

    // In the low-power mode the depth comes from the pipeline's own target, with the same result.
    pipeline->lowPowerMode = true;
    const Ref<Texture2D> ownDepth = Frame(2);
    EXPECT_EQ(pipeline->context()->renderDepthMode, RenderDepthMode::UltraDepth);
    EXPECT_LT(At(ownDepth, 162), 0.05f);
    EXPECT_GT(At(ownDepth, 94), 0.1f);
}

TEST_F(DepthOfFieldTest, AMissingShaderEndsEachFrameThatNeedsItUntilTheEffectIsOff) {
    ShaderUtils::SetShaderFind([](const std::string& name) {
        return name == "Hidden/Q5/Lumo-ToonURP/Lumo_DepthOfField" ? nullptr : Shader::Find(name);
    });
    LogCapture log;
    const Ref<DepthOfField> effect = AddDepthOfField();
    StepFrames(3);
    EXPECT_EQ(log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_DepthOfField)"), 3);

    // Switched off by its volume, the effect needs the shader no more, and the frames draw again.
    effect->enabled.Override(false);
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_EQ(log.Count("Invalid shader"), 3);
    EXPECT_GT(At(picture, 170), 0.95f);
    EXPECT_LT(At(picture, 162), 0.05f);
}

} // namespace
} // namespace Vesk
