#include "render/vfx/UIEffectCamera.h"

#include "core/scene/ShaderUtils.h"
#include "platform/graphics/Graphics.h"
#include "render/RenderFixture.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;

/// The effect on a camera's object, run on a picture of red on the left half and blue on the right.
class UIEffectCameraTest : public RenderFixture {
protected:
    UIEffectCameraTest() {
        effect = MakeCamera("UI")->sceneObject()->AddComponent<UIEffectCamera>();
        const Ref<Texture2D> halves = New<Texture2D>(64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                halves->SetPixel(x, y, x < 32 ? Color::red() : Color::blue());
        halves->Apply();
        source = New<RenderTexture>(64, 32, 0);
        Graphics::Blit(halves, source);
        destination = New<RenderTexture>(64, 32, 0);
    }

    Ref<Texture2D> Run() {
        effect->OnRenderImage(source, destination);
        return Graphics::Capture(destination);
    }

    Ref<UIEffectCamera> effect;
    Ref<RenderTexture> source;
    Ref<RenderTexture> destination;
};

TEST_F(UIEffectCameraTest, WithoutBlurOrEffectsThePictureIsUnchanged) {
    effect->bulrTimes = 0;
    effect->blurEnable = true;
    const Ref<Texture2D> picture = Run();
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue()));
    EXPECT_TRUE(effect->postMaterial());
}

TEST_F(UIEffectCameraTest, BlurSoftensTheEdgeAndTheFinalPassTintsAndFlashes) {
    effect->blurEnable = true;
    effect->bulrTimes = 2;
    effect->blurRadius = 1;
    const Ref<Texture2D> blurred = Run();
    const Color edge = blurred->GetPixel(32, 16);
    EXPECT_GT(edge.r, 0.1f);
    EXPECT_GT(edge.b, 0.1f);
    EXPECT_TRUE(Shows(blurred, {0.05f, 0.5f}, Color::red(), 0.1f));

    effect->blurEnable = false;
    effect->whiteFlash = 1;
    EXPECT_TRUE(Shows(Run(), {0.75f, 0.5f}, Color::white()));

    // The eye keeps its middle open.
    effect->whiteFlash = 0;
    effect->eyeEffectEnable = true;
    effect->timeValue = 1;
    EXPECT_TRUE(Shows(Run(), {0.4f, 0.5f}, Color::red(), 0.1f));
    EXPECT_TRUE(effect->postMaterial()->IsKeywordEnabled("EYE_EFFECT"));

    // A warm tint without its mask stays off; with one it tints.
    effect->eyeEffectEnable = false;
    effect->warmEffectEnable = true;
    effect->warmColor = Color(0, 1, 0, 1);
    effect->strengh = 1;
    EXPECT_TRUE(Shows(Run(), {0.25f, 0.5f}, Color::red()));
    EXPECT_FALSE(effect->postMaterial()->IsKeywordEnabled("WARM_EFFECT"));
    effect->mask = New<Texture2D>(1, 1);
    effect->mask->SetPixel(0, 0, Color::white());
    effect->mask->Apply();
    EXPECT_TRUE(Shows(Run(), {0.25f, 0.5f}, Color::green()));
}

// The eye's oval is closed to black at a time value of 0, and opens from the middle as the value grows: half open, the
// middle shows both halves while the corners stay dark; fully open, only the far corners darken.
TEST_F(UIEffectCameraTest, TheClosedEyeIsBlackAndOpensFromTheMiddle) {
    effect->eyeEffectEnable = true;
    effect->strengh = 0.2f;
    struct Case {
        float timeValue;
        Vector2 place;
        Color color;
    };
    for (const Case test : {Case{0, {0.5f, 0.5f}, Color::black()}, Case{0, {0.25f, 0.5f}, Color::black()},
                            Case{0, {0.05f, 0.05f}, Color::black()}, Case{0.5f, {0.45f, 0.5f}, Color::red()},
                            Case{0.5f, {0.55f, 0.5f}, Color::blue()}, Case{0.5f, {0.1f, 0.5f}, Color::black()},
                            Case{0.5f, {0.5f, 0.1f}, Color::black()}, Case{1, {0.25f, 0.5f}, Color::red()},
                            Case{1, {0.02f, 0.02f}, Color::black()}}) {
        effect->timeValue = test.timeValue;
        EXPECT_TRUE(Shows(Run(), test.place, test.color, 0.1f)) << test.timeValue << " " << test.place.ToString();
    }
}

// A material that a script gave the effect is the effect's own: a copy of the camera used to make a fresh one from
// the shader and drop it, and with it whatever the script had set on it.
TEST_F(UIEffectCameraTest, ACopyKeepsTheMaterialThatAScriptGaveIt) {
    const Ref<Material> given = New<Material>(Shader::Find(UIEffectCamera::kShaderName));
    given->SetFloat("_Strengh", 0.5f);
    effect->setPostMaterial(given);
    const Ref<UIEffectCamera> copy = Instantiate(effect->sceneObject())->GetComponent<UIEffectCamera>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->postMaterial(), given);
    EXPECT_EQ(effect->postMaterial(), given);
}

TEST_F(UIEffectCameraTest, WithoutItsShaderThePicturePassesThrough) {
    ShaderUtils::SetShaderFind([](const std::string&) { return Ref<Shader>(); });
    const Ref<UIEffectCamera> bare = MakeCamera("Bare")->sceneObject()->AddComponent<UIEffectCamera>();
    ShaderUtils::SetShaderFind({});
    bare->blurEnable = true;
    bare->OnRenderImage(source, destination);
    const Ref<Texture2D> picture = Graphics::Capture(destination);
    EXPECT_FALSE(bare->postMaterial());
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue()));
}

TEST_F(UIEffectCameraTest, TheBlurPyramidStopsAtSmallLevelsAndGivesEveryTextureBack) {
    Game::PostEffectSettings::Fill();
    const Ref<Material> material = New<Material>(Shader::Find(UIEffectCamera::kShaderName));
    struct Case {
        int width, height, times;
        int endWidth, endHeight;
    };
    // A 6-pixel-high source makes one level of 3 and stops below 4; the sizes end where the halvings left them.
    for (const Case test : {Case{64, 6, 4, 32, 2}, Case{64, 32, 0, 64, 32}, Case{64, 32, 2, 64, 32}}) {
        const Ref<RenderTexture> source = New<RenderTexture>(test.width, test.height, 0);
        Ref<RenderTexture> current = source;
        PostUtilFunction::Levels levels;
        levels[0] = source;
        int width = test.width;
        int height = test.height;
        RenderTextureFormat format = source->format();
        PostUtilFunction::DualFilterIterations(current, levels, width, height, format, material, test.times, 0, 1, 1);
        EXPECT_EQ(current, source);
        EXPECT_EQ(width, test.endWidth) << test.height;
        EXPECT_EQ(height, test.endHeight) << test.height;
        for (const Ref<RenderTexture>& level : levels)
            EXPECT_FALSE(level);
    }

    LogCapture log;
    PostUtilFunction::SetGlobleShaderKeyWorld(nullptr, "FXAA", true);
    EXPECT_EQ(log.Count("commandBuffer inited fails"), 1);
}

} // namespace
} // namespace Vesk
