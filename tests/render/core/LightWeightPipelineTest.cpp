#include "core/scene/ShaderUtils.h"
#include "platform/graphics/Light.h"
#include "render/RenderFixture.h"
#include "render/core/RenderCameraManager.h"
#include "render/core/UltraRenderPipelineLightWeight.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/MutilLightsManager.h"
#include "render/post/DepthOfField.h"
#include "render/post/PostEffectVolume.h"
#include "support/LogCapture.h"

#include <functional>

namespace Vesk {
namespace {

using namespace Testing;

class LightWeightPipelineTest : public RenderFixture {
protected:
    /// A camera with its data, outside any full pipeline.
    static Ref<Camera> MakeLightCamera(Color background) {
        const Ref<Camera> camera = MakeCamera("Light", background);
        camera->sceneObject()->AddComponent<UltraCameraData>();
        return camera;
    }

    /// A light pipeline on the camera, whose own profile outlines in green.
    static Ref<UltraRenderPipelineLightWeight> AddOutliningPipeline(Camera& camera) {
        const Ref<UltraRenderPipelineLightWeight> pipeline =
            camera.sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
        pipeline->ultraRendererProfile = New<UltraRendererProfile>();
        DrawOutlineSetting::Settings outline;
        outline.extraDrawColor = Color::green();
        pipeline->ultraRendererProfile->drawOutlineSetting->setSettings(outline);
        pipeline->ultraRendererProfile->drawOutlineSetting->setEnabled(true);
        return pipeline;
    }
};

TEST_F(LightWeightPipelineTest, RunsTheScenePassesOnItsOwnCameraWithItsProfile) {
    const Ref<Camera> camera = MakeLightCamera(Color::blue());
    const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 1, Color::red());
    const Ref<UltraRenderPipelineLightWeight> pipelineLight = AddOutliningPipeline(*camera);
    pipelineLight->mutilLight = true;
    SceneObject::Create("Point")->AddComponent<Vesk::Light>();
    DrawOutlineRenderer::Instance()->OutlineRegister(square->sceneObject());

    // A command left in the buffer after the lens flares stays: that one belongs to the main pipeline.
    const Ref<UltraCameraData> data = camera->sceneObject()->GetComponent<UltraCameraData>();
    data->legacyCommanderAfterLensFlare->SetGlobalFloat(Shader::PropertyToID("_Marker"), 1);
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::green()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue()));
    EXPECT_EQ(MutilLightsManager::Instance()->lightCount(), 1);
    EXPECT_EQ(pipelineLight->context()->width, 64);
    EXPECT_TRUE(pipelineLight->context()->hdr);
    EXPECT_FALSE(data->legacyCommanderAfterLensFlare->commands().empty());
    EXPECT_FALSE(UltraRenderPipeline::instance());

    pipelineLight->setEnabled(false);
    EXPECT_TRUE(data->legacyCommanderAfterAlpha->commands().empty());
    EXPECT_FALSE(MutilLightsManager::Instance()->enabled());
    EXPECT_TRUE(Shows(Frame(), {0.25f, 0.5f}, Color::red()));
}

// A pass whose shader is missing is logged and left out; the light culling after it still runs.
TEST_F(LightWeightPipelineTest, APassWithoutItsShaderLeavesTheRestOfTheFrame) {
    const Ref<Camera> camera = MakeLightCamera(Color::blue());
    const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 1, Color::red());
    const Ref<UltraRenderPipelineLightWeight> pipelineLight =
        camera->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    pipelineLight->ultraRendererProfile = New<UltraRendererProfile>();
    pipelineLight->ultraRendererProfile->drawOutlineSetting->setEnabled(true);
    pipelineLight->mutilLight = true;
    SceneObject::Create("Point")->AddComponent<Vesk::Light>();
    DrawOutlineRenderer::Instance()->OutlineRegister(square->sceneObject());
    // Keywords are global, and an earlier test of the same process may have left this one on.
    Shader::DisableKeyword("Lumo_MUTIL_LIGHT");
    ShaderUtils::SetShaderFind([](const std::string& name) {
        return name == UltraRuntimeUtilities::extraDrawShaderName ? nullptr : Shader::Find(name);
    });
    const LogCapture log;
    EXPECT_TRUE(Shows(Frame(), {0.25f, 0.5f}, Color::red()));
    EXPECT_EQ(log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_ExtraDraw)"), 1);
    EXPECT_TRUE(Shader::IsKeywordEnabled("Lumo_MUTIL_LIGHT"));
    EXPECT_EQ(MutilLightsManager::Instance()->lightCount(), 1);
}

TEST_F(LightWeightPipelineTest, WithoutAProfileThePassesKeepTheirDefaults) {
    const Ref<Camera> camera = MakeLightCamera(Color::blue());
    const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 1, Color::red());
    camera->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    DrawOutlineRenderer::Instance()->OutlineRegister(square->sceneObject());
    // Every pass is off in a new profile.
    EXPECT_TRUE(Shows(Frame(2), {0.25f, 0.5f}, Color::red()));
}

TEST_F(LightWeightPipelineTest, VeryLightWeightFollowsTheScreenAtEachCulling) {
    const Ref<Camera> camera = MakeLightCamera(Color::blue());
    const Ref<UltraRenderPipelineVeryLightWeight> light =
        camera->sceneObject()->AddComponent<UltraRenderPipelineVeryLightWeight>();
    Frame();
    EXPECT_EQ(light->context()->width, 64);
    Screen::SetSize(96, 48);
    Frame();
    EXPECT_EQ(light->context()->width, 96);
    EXPECT_EQ(light->context()->screenHeight, 48);
    EXPECT_FALSE(light->context()->resolutionChange);
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.5f, 0.5f}, Color::blue()));
}

TEST_F(LightWeightPipelineTest, ACameraWithoutDataFailsItsFramesAndTheLoopGoesOn) {
    const Ref<Camera> camera = MakeCamera("Bare", Color::blue());
    camera->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    LogCapture log;
    EXPECT_TRUE(Shows(Frame(2), {0.5f, 0.5f}, Color::blue()));
    EXPECT_EQ(log.Count("A light pipeline needs the camera data of a camera on its object"), 2);
}

// The main and a light pipeline share the scene passes: each pass makes its camera once, keeps it while either still
// has it on, and lets it go with the last.
TEST_F(LightWeightPipelineTest, APassSharedWithTheMainPipelineMakesItsCameraOnce) {
    const Ref<UltraRendererProfile> profile = New<UltraRendererProfile>();
    profile->reflectionSetting->setEnabled(true);
    FogSetting::Settings fog;
    fog.fogMode = UltraFogMode::WarFog;
    profile->fogSetting->setSettings(fog);
    profile->fogSetting->setEnabled(true);
    profile->shadowSetting->SetShadowMode(UltraShadowMode::CastShadow);
    profile->shadowSetting->setEnabled(true);
    volume->sharedProfile = profile;
    StartPipeline();
    MakePipelineCamera("Main", 0, Color::blue());
    const Ref<UltraRenderPipelineLightWeight> pipelineLight =
        MakeLightCamera(Color::blue())->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    pipelineLight->ultraRendererProfile = profile;
    const auto count = [](std::string_view name) {
        return std::ranges::count_if(Camera::allCameras(),
                                     [&](const Ref<Camera>& camera) { return camera->sceneObject()->name() == name; });
    };
    const std::string_view holders[] = {"UltraRP-GlobalReflectionManager", "UltraRP-WarFogManager",
                                        "UltraRP-GlobalShadowProjectorManager"};
    Frame(2);
    for (const std::string_view holder : holders)
        EXPECT_EQ(count(holder), 1) << holder;

    pipelineLight->setEnabled(false);
    Frame(2);
    for (const std::string_view holder : holders)
        EXPECT_EQ(count(holder), 1) << holder;
    EXPECT_TRUE(Shader::IsKeywordEnabled("Lumo_FORWARD_REFLECTION"));

    pipeline->setEnabled(false);
    StepFrames();
    for (const std::string_view holder : holders)
        EXPECT_EQ(count(holder), 0) << holder;
    EXPECT_FALSE(Shader::IsKeywordEnabled("Lumo_FORWARD_REFLECTION"));
}

// Without a target of its own, a light camera draws into the screen's picture, which stays within the largest texture
// however long or thin the screen that the device reports; its post effects work at the picture's size.
TEST_F(LightWeightPipelineTest, PostEffectsOnAVeryLongScreen) {
    for (const bool veryLight : {false, true}) {
        SCOPED_TRACE(veryLight);
        const Ref<Camera> camera = MakeLightCamera(Color::blue());
        if (veryLight)
            camera->sceneObject()->AddComponent<UltraRenderPipelineVeryLightWeight>()->postEffectWeight = 1;
        else
            camera->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>()->postEffectWeight = 1;
        // The square fills the middle of the view, which is 2 high and as wide as the screen's shape makes it.
        for (const Vector2 size : {Vector2(1, 100000), Vector2(100000, 1)}) {
            SCOPED_TRACE(testing::Message() << size.x << " by " << size.y);
            Screen::SetSize(int(size.x), int(size.y));
            const Ref<MeshRenderer> square =
                MakeSquare({0, 0, 0}, 2.5f * std::max(1.0f, size.x / size.y), Color::red());
            EXPECT_TRUE(Shows(Frame(2), {0.5f, 0.5f}, Color::red()));
            DestroyImmediate(square->sceneObject());
        }
        DestroyImmediate(camera->sceneObject());
    }
}

// The main pipeline lays out its own cameras only: a light camera beside it keeps what its pipeline recorded, whichever
// of the two updates first, and the target that content gave it, however the shared target changes.
TEST_F(LightWeightPipelineTest, TheMainPipelineLeavesALightCameraItsBuffersAndTarget) {
    const Ref<Camera> camera = MakeLightCamera(Color::blue());
    // Above the main pipeline's camera, where the stack would take it for the last camera to render.
    camera->depth = 5;
    const Ref<RenderTexture> own = New<RenderTexture>(64, 32, 16);
    camera->setTargetTexture(own);
    MakeSquare({-1, 0, 0}, 1, Color::red());
    const Ref<UltraRenderPipelineLightWeight> pipelineLight = AddOutliningPipeline(*camera);
    DrawOutlineRenderer::Instance()->OutlineRegister(SceneObject::Find("Square"));
    // Made after the light pipeline, so that it updates after it.
    StartPipeline();
    MakePipelineCamera("Main", 0, Color::black());
    Ref<Texture2D> captured;
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"steady", [] {}},
        {"hdr", [&] { volume->hdr = !volume->hdr; }},
        {"resize", [] { Screen::SetSize(48, 24); }},
        {"capture of the screen",
         [&] {
             RenderCameraManager::Instance()->SetCaptureTexConfig(
                 1,
                 [&](bool taken) {
                     if (taken)
                         captured = Graphics::Capture(RenderCameraManager::Instance()->GetCaptureTex());
                 },
                 false, 0, 1, -1);
         }},
        {"main camera leaves",
         [] { SceneObject::Find("Main")->GetComponent<UltraCameraData>()->overrideInUltraRP = false; }},
        {"main pipeline off", [&] { pipeline->setEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        StepFrames(2);
        EXPECT_EQ(camera->targetTexture(), own);
        EXPECT_TRUE(Shows(Graphics::Capture(own), {0.25f, 0.5f}, Color::green()));
    }
    // The capture took the main pipeline's picture, not the light camera's own one.
    ASSERT_TRUE(captured);
    EXPECT_TRUE(Shows(captured, {0.25f, 0.5f}, Color::red()));
}

// The main pipeline's own depth target holds its cameras' depth only: a light camera beside it renders with the
// engine's depth texture, and each camera focuses by its own depth whichever of the two renders first.
TEST_F(LightWeightPipelineTest, EachCameraFocusesByItsOwnDepthBesideTheOwnDepthTarget) {
    Screen::SetSize(256, 128);
    StartPipeline();
    const Ref<Camera> main = MakePipelineCamera("Main", 0, Color::black());
    main->cullingMask = 1 << 1;
    const Ref<Camera> camera = MakeLightCamera(Color::black());
    camera->cullingMask = 1 << 2;
    const Ref<RenderTexture> own = New<RenderTexture>(256, 128, 16);
    camera->setTargetTexture(own);
    const Ref<UltraRenderPipelineLightWeight> light =
        camera->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    light->postEffectWeight = 1;
    pipeline->postEffectWeight = 1;
    // Each camera, at z = -10, sees one square at its focus, where the other sees nothing.
    MakeSquare({-1, 0, 0}, 0.8f, Color::white())->sceneObject()->setLayer(1);
    MakeSquare({1, 0, 0}, 0.8f, Color::white())->sceneObject()->setLayer(2);
    const Ref<PostEffectVolume> post = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
    post->isGlobal = true;
    DepthOfField& dof = static_cast<DepthOfField&>(*post->profile()->AddSettings("DepthOfField"));
    dof.useCameraFov.Override(false);
    dof.focalLength.Override(300);
    dof.aperture.Override(0.1f);
    dof.focusDistance.Override(10);
    dof.kernelSize.Override(KernelSize::VeryLarge);
    for (const float lightDepth : {1.0f, -1.0f}) {
        SCOPED_TRACE(lightDepth);
        camera->depth = lightDepth;
        pipeline->lowPowerMode = false;
        StepFrames(2);
        const Ref<Texture2D> engineMain = Graphics::Capture();
        const Ref<Texture2D> engineLight = Graphics::Capture(own);
        pipeline->lowPowerMode = true;
        StepFrames(2);
        ASSERT_EQ(pipeline->context()->renderDepthMode, RenderDepthMode::UltraDepth);
        const Ref<Texture2D> ownMain = Graphics::Capture();
        const Ref<Texture2D> ownLight = Graphics::Capture(own);
        // The edges of the main camera's square, and of the light camera's.
        for (const int x : {86, 90, 94})
            EXPECT_NEAR(ownMain->GetPixel(x, 64).r, engineMain->GetPixel(x, 64).r, 0.02f) << x;
        for (const int x : {213, 217, 221})
            EXPECT_NEAR(ownLight->GetPixel(x, 64).r, engineLight->GetPixel(x, 64).r, 0.02f) << x;
    }
}

} // namespace
} // namespace Vesk
