#include "render/post/DirectionalOcclusion.h"

#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "render/post/PostEffectManager.h"
#include "support/Script.h"

#include <fstream>

namespace Vesk {
namespace {

using namespace Testing;

class DirectionalOcclusionTest : public RenderFixture {
protected:
    void SetUp() override {
        Screen::SetSize(256, 128);
        camera = MakePipelineCamera("Main Camera", 0, Color::black());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
        // A grey wall filling the view, and a white tile a little in front of its middle.
        MakeSquare({0, 0, 2}, 8, Color(0.5f, 0.5f, 0.5f));
        MakeSquare({0, 0, 1.7f}, 0.8f, Color::white());
    }

    static Ref<DirectionalOcclusion> AddOcclusion(float intensity) {
        const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
        volume->isGlobal = true;
        const Ref<DirectionalOcclusion> effect = Ref<DirectionalOcclusion>(
            dynamic_cast<DirectionalOcclusion*>(volume->profile()->AddSettings("DirectionalOcclusion").get()));
        effect->intensity.Override(intensity);
        return effect;
    }

    /// Red along the middle row at a column.
    static float At(const Ref<Texture2D>& picture, int x) { return picture->GetPixel(x, 64).r; }

    Ref<Camera> camera;
};

TEST_F(DirectionalOcclusionTest, DarkensTheWallBesideWhatStandsInFrontOfIt) {
    // The tile spans columns 102 to 153.
    const Ref<Texture2D> plain = Frame(2);
    EXPECT_NEAR(At(plain, 98), 0.5f, 0.02f);

    const Ref<DirectionalOcclusion> effect = AddOcclusion(1);
    const Ref<Texture2D> picture = Frame(2);
    if (const char* folder = std::getenv("VESK_PICTURES")) {
        const Bytes png = picture->EncodeToPNG();
        std::ofstream(std::string(folder) + "/directional-occlusion.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::ssize(png));
    }
    const float besideTile = At(picture, 98);
    EXPECT_LT(besideTile, 0.4f);
    // Further out the shade fades, the far wall stays as it was, and the tile, which nothing hides, stays white.
    EXPECT_GT(At(picture, 80), besideTile);
    EXPECT_NEAR(At(picture, 4), 0.5f, 0.02f);
    EXPECT_NEAR(At(picture, 128), 1.0f, 0.02f);

    // Half the intensity darkens half as much.
    effect->intensity.Override(0.5f);
    const float half = At(Frame(2), 98);
    EXPECT_NEAR(0.5f - half, (0.5f - besideTile) / 2, 0.03f);

    // The frame's colour is the pass's source and its destination: no draw of the buffer may sample the target it
    // draws into, which a driver is free to draw as it likes.
    const CommandBuffer& buffer = *pipeline->context()->mainRenderCameraData->legacyCommanderBeforeAlpha;
    std::optional<RenderTargetId> sampled;
    std::optional<RenderTargetId> target;
    int draws = 0;
    for (const Command& command : buffer.commands()) {
        if (const auto* texture = std::get_if<Commands::SetGlobalTexture>(&command);
            texture && texture->id == LumoUniforms::_MainTex)
            sampled = texture->texture;
        else if (const auto* set = std::get_if<Commands::SetTarget>(&command))
            target = set->color;
        else if (std::holds_alternative<Commands::DrawMesh>(command)) {
            ++draws;
            EXPECT_NE(sampled, target) << "draw " << draws;
        }
    }
    EXPECT_EQ(draws, 3) << "the occlusion, the copy of the frame, and the shading";

    // At 0 the effect is off.
    effect->intensity.Override(0);
    Frame(2);
    EXPECT_FALSE(PostEffectManager::Instance()->GetSettings<DirectionalOcclusion>()->IsEnabledAndSupported(
        PostEffectManager::Instance()->postContext()));
    EXPECT_NEAR(At(Graphics::Capture(), 98), 0.5f, 0.02f);
}

TEST_F(DirectionalOcclusionTest, ScriptsSwitchTheShadeOnThroughAVolumesProfile) {
    Script script;
    script.Set("volume", Any(SceneObject::Create("Volume")->AddComponent<PostEffectVolume>()));
    script.Run(R"(
        local Extend = native.Brenn.Plugins.Extend
        volume.isGlobal = true
        local occlusion = volume.profile:AddSettings("DirectionalOcclusion")
        check.equal(occlusion.sliceCount.value, 4)
        check.equal(occlusion.samplersPerSlice.value, 8)
        occlusion.intensity = Extend.FloatParameter(1, true)
        occlusion.radius = Extend.FloatParameter(1, true)
    )");
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_LT(At(picture, 98), 0.4f);
    EXPECT_NEAR(At(picture, 4), 0.5f, 0.02f);
}

TEST_F(DirectionalOcclusionTest, ShadesThroughAPerspectiveCameraToo) {
    camera->orthographic = false;
    camera->nearClipPlane = 0.3f;
    // Seen from 10 away at 60 degrees, a tile 3 wide spans columns 114 to 142.
    MakeSquare({0, 0, 2}, 40, Color(0.5f, 0.5f, 0.5f));
    MakeSquare({0, 0, 1.7f}, 3, Color::white());
    AddOcclusion(1);
    const Ref<Texture2D> picture = Frame(2);
    // Far narrower on the screen than through the orthographic camera, the shade lies on both sides of the tile.
    EXPECT_LT(At(picture, 112), 0.45f);
    EXPECT_LT(At(picture, 143), 0.45f);
    EXPECT_NEAR(At(picture, 20), 0.5f, 0.02f);
    EXPECT_NEAR(At(picture, 128), 1.0f, 0.02f);
}

} // namespace
} // namespace Vesk
