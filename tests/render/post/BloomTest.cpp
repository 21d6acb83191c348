/*
 * Checks bloom in two ways: the size of its pyramid as plain arithmetic, and its visible effect in
 * rendered pictures. The layout cases call the renderer's static calculation and need no scene.
 * The picture cases start from a camera and a white square made in SetUp, add a volume that
 * carries the effect, render, and read the brightness at fixed points. Volumes stay in the scene
 * between renders, so a test that tries several setups disables or destroys one before it makes
 * the next.
 */
#include "render/post/Bloom.h"

#include "core/scene/ShaderUtils.h"
#include "platform/physics/PrimitiveColliders.h"
#include "render/RenderFixture.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectManager.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;

TEST(BloomLayoutTest, PyramidSizeAndLevelsFollowTheScreen) {
    struct Case {
        BloomVersion version;
        int capWidth;
        int screenWidth, screenHeight;
        int width, height, levels;
        float sampleScale;
    };
    // Half of 1920 x 1080 is 960 x 540. A cap of 480 halves that once more, which costs V1 one
    // level, 8 to 7, and leaves sampleScale at 0.577.
    const Case cases[] = {
        {BloomVersion::V1, 0, 1920, 1080, 960, 540, 8, 0.577f},
        {BloomVersion::V2, 0, 1920, 1080, 960, 540, 6, 1.407f},
        {BloomVersion::V1, 480, 1920, 1080, 480, 270, 7, 0.577f},
        // A tiny or empty screen still has one level.
        {BloomVersion::V1, 0, 4, 2, 2, 1, 1, 0.5f},
        {BloomVersion::V2, 0, 0, 0, 1, 1, 1, 0.5f},
        // A negative cap on a tall screen gives a height past what an int holds.
        {BloomVersion::V1, -2147483520, 4, 4000, 1, 1, 1, 0.5f},
    };
    for (const Case& c : cases) {
        Bloom bloom;
        bloom.bloomVersion.value = c.version;
        // In the table 0 stands for no cap: the setting then keeps its default instead of being
        // overridden with 0.
        if (c.capWidth != 0)
            bloom.maxDownSampleRTWidth.Override(c.capWidth);
        const BloomRenderer::Layout layout = BloomRenderer::LayoutFor(bloom, c.screenWidth, c.screenHeight);
        EXPECT_EQ(layout.width, c.width) << c.screenWidth;
        EXPECT_EQ(layout.height, c.height) << c.screenWidth;
        EXPECT_EQ(layout.levels, c.levels) << c.screenWidth;
        EXPECT_NEAR(layout.sampleScale, c.sampleScale, 0.001f) << c.screenWidth;
    }
}

class BloomTest : public RenderFixture {
protected:
    void SetUp() override {
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::black());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
        MakeSquare({0, 0, 0}, 0.25f, Color::white());
    }

    // The settings are asked for by name and come back as their base type, so the cast holds only
    // while that name gives a Bloom. The threshold of 0.5 lies between the black background and
    // the white square, which leaves the square as the source of the glow.
    static Ref<PostEffectVolume> BloomVolume(BloomVersion version, bool isGlobal) {
        const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
        volume->isGlobal = isGlobal;
        Bloom& bloom = static_cast<Bloom&>(*volume->profile()->AddSettings("Bloom"));
        bloom.bloomVersion.Override(version);
        bloom.intensity.Override(2);
        bloom.threshold.Override(0.5f);
        bloom.radius.Override(7);
        bloom.diffusion.Override(10);
        return volume;
    }

    /// The brightness just beside the square, which is black without bloom.
    static float Glow(const Ref<Texture2D>& picture) { return picture->GetPixelBilinear(0.5f, 0.5f + 0.1875f).r; }
};

TEST_F(BloomTest, BothVersionsMakeTheSquareGlow) {
    // Measured before a volume exists, so the brightness found later must come from bloom and not
    // from the square itself.
    EXPECT_LT(Glow(Frame(2)), 0.02f);
    for (const BloomVersion version : {BloomVersion::V1, BloomVersion::V2}) {
        const Ref<PostEffectVolume> volume = BloomVolume(version, true);
        const Ref<Texture2D> picture = Frame(2);
        EXPECT_GT(Glow(picture), 0.05f) << int(version);
        // The square stays white and the far corner stays black.
        EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::white()));
        EXPECT_LT(picture->GetPixelBilinear(0.02f, 0.02f).r, 0.05f);
        // Otherwise the global V1 volume would still take part while V2 is measured.
        volume->setEnabled(false);
    }
}

TEST_F(BloomTest, MovingIntoALocalVolumeFadesTheGlowIn) {
    const Ref<PostEffectVolume> volume = BloomVolume(BloomVersion::V1, false);
    volume->sceneObject()->AddComponent<BoxCollider>()->setSize({2, 2, 2});
    volume->blendDistance = 2;
    const Ref<SceneObject> player = SceneObject::Create("Player");
    pipeline->postEffectVolumeTrigger = player->transform();
    // Lower than a picture can be, so the first stop passes and sets the level for the next.
    float last = -1;
    for (const float x : {6.0f, 4.0f, 3.0f, 0.0f}) {
        player->transform()->setPosition({x, 0, 0});
        const float glow = Glow(Frame(2));
        EXPECT_GE(glow, last) << "at x = " << x;
        last = glow;
    }
    EXPECT_GT(last, 0.05f);
}

// An effect without its shader is logged and left out; the picture still comes out, with no sample left open.
TEST_F(BloomTest, AnEffectWithoutItsShaderIsLeftOutAndThePictureStays) {
    struct Case {
        std::string_view shader;
        const char* effect;
    };
    for (const Case test :
         {Case{UltraRuntimeUtilities::bloomShaderName, "Bloom"}, Case{UltraRuntimeUtilities::blurShaderName, "Blur"}}) {
        SCOPED_TRACE(test.effect);
        const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
        volume->isGlobal = true;
        PostEffectSettings& settings = *volume->profile()->AddSettings(test.effect);
        if (Bloom* bloom = dynamic_cast<Bloom*>(&settings))
            bloom->intensity.Override(2);
        const std::string shader(test.shader);
        // Hides one shader by name and passes other names on to the usual lookup. The lambda keeps
        // its own copy of the name.
        ShaderUtils::SetShaderFind(
            [shader](const std::string& name) { return name == shader ? nullptr : Shader::Find(name); });
        const LogCapture log;
        const Ref<Texture2D> picture = Frame();
        EXPECT_EQ(log.Count("Invalid shader (" + shader + ")"), 1);
        EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::white()));
        EXPECT_LT(Glow(picture), 0.02f);
        // A begin counts 1 and an end -1, so a sample begun for the skipped effect and left open
        // would give 1.
        int open = 0;
        for (const Command& command : pipeline->context()->mainRenderCameraData->ultraRPFinalBlit()->commands())
            if (const auto* sample = std::get_if<Commands::Sample>(&command))
                open += sample->begins ? 1 : -1;
        EXPECT_EQ(open, 0);
        // The replaced lookup would outlast this case. The checks above are EXPECTs, which carry
        // on after a failure, so the reset is still reached.
        ShaderUtils::SetShaderFind({});
        DestroyImmediate(volume->sceneObject());
    }
}

} // namespace
} // namespace Vesk
