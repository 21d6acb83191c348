/*
 * Runs the pipeline with every setting of the profile enabled and checks what a frame costs and
 * what it survives. StartEverything builds the scene and runs its first five frames, and the tests
 * then step further and compare counters, log lines and the picture. One test demands that steady
 * frames allocate nothing, and the others take away a shader or the float formats and expect the
 * frames to go on.
 */
#include "core/scene/ShaderUtils.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/gles/Device.h"
#include "render/AllocationMark.h"
#include "render/RenderFixture.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/FogRenderer.h"
#include "render/passes/ShadowRenderer.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;

/// Every scene pass on, with a captured shadow, war fog, a mirror, extra lights and a highlighted object.
class EverythingOnTest : public RenderFixture {
protected:
    // Without `capture` only the request for the cached shadow is left out; the scene and the
    // number of frames stay the same.
    void StartEverything(bool capture = true) {
        // The marks are made just before and just after the pipeline, so the difference of their
        // readings covers what runs between them. Keep this order.
        before = SceneObject::Create()->AddComponent<AllocationMark>();
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::black());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        after = SceneObject::Create()->AddComponent<AllocationMark>();
        const Ref<UltraRendererProfile> profile = New<UltraRendererProfile>();
        volume->sharedProfile = profile;
        volume->mutilLight = true;
        volume->hdr = true;
        for (UltraRendererSetting* setting : profile->All())
            setting->setEnabled(true);
        profile->shadowSetting->SetShadowMode(UltraShadowMode::Mix);
        FogSetting::Settings fog;
        fog.fogMode = UltraFogMode::WarFog;
        fog.warFogMarkMode = true;
        fog.warFogPostion = {0, 0, -10};
        profile->fogSetting->setSettings(fog);

        light = SceneObject::Create("ShadowLight")->AddComponent<Light>();
        light->type = LightType::Directional;
        const Ref<MeshRenderer> floor = MakeSquare({0, 0, 0}, 4, Color::white());
        floor->setSharedMaterial(New<Material>(Shader::Find("Q5/Toon/Lumo_Toon")));
        SceneObject::Create("reflectionplane");
        const Ref<MeshRenderer> caster = MakeSquare({-1, 0, -2}, 0.6f, Color::red());
        DrawOutlineRenderer::Instance()->OutlineRegister(caster->sceneObject());
        for (int i = 0; i < 4; ++i)
            SceneObject::Create("Point")->AddComponent<Light>()->transform()->setPosition({float(i) - 2, 0, -1});
        StepFrames(2);
        if (capture)
            ShadowRenderer::Instance()->CacheShadowMap(light);
        // The place must be queued together with its request before the next frame, as places
        // without a request are dropped at an update.
        FogRenderer::Instance()->PrepareWarFogInstanceDraw(caster->transform());
        FogRenderer::Instance()->ExcuteWarFogInstanceDraw(Mesh::quad());
        StepFrames(3);
    }

    Ref<AllocationMark> before;
    Ref<AllocationMark> after;
    Ref<Light> light;
};

TEST_F(EverythingOnTest, ASteadyFrameAllocatesNothingAndReturnsEveryTemporary) {
    StartEverything();
    // The pool frees what was borrowed only while starting after a few frames.
    StepFrames(10);
    const Device::Statistics warm = Device::statistics();
    for (int frame = 0; frame < 10; ++frame) {
        StepFrames();
        EXPECT_EQ(after->reading - before->reading, 0) << "frame " << frame;
        EXPECT_EQ(Device::statistics().liveObjects, warm.liveObjects) << "frame " << frame;
    }
    // The count of live objects would miss one that is created and freed within a frame; the total
    // of created objects does not.
    EXPECT_EQ(Device::statistics().objectsCreated, warm.objectsCreated);
    EXPECT_TRUE(pipeline->context()->tempBufferToReleaseNameIDs.empty());
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.25f, 0.5f}, Color::white(), 0.3f));
}

TEST_F(EverythingOnTest, AShaderThatCannotBeFoundEndsEachFrameItIsNeededIn) {
    // The look-up is replaced before the pipeline starts, as a sheet made earlier would stay
    // cached and never miss its shader.
    ShaderUtils::SetShaderFind([](const std::string& name) {
        return name == "Hidden/Q5/Lumo-ToonURP/Lumo_Shadow" ? nullptr : Shader::Find(name);
    });
    LogCapture log;
    // No capture is asked for, since baking it needs the same shader.
    StartEverything(false);
    const int first = log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_Shadow)");
    // StartEverything runs 2 and then 3 frames, and each logs the shader once.
    EXPECT_EQ(first, 5);
    StepFrames(3);
    EXPECT_EQ(log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_Shadow)"), first + 3);

    // Once the shader is back, the frames go on drawing the shadow.
    ShaderUtils::SetShaderFind({});
    StepFrames(2);
    // Without a name this counts every shader, so no other one may have failed either.
    EXPECT_EQ(log.Count("Invalid shader"), first + 3);
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.25f, 0.5f}, Color::white(), 0.3f));
}

// Bases are constructed in the order they are listed, so WithoutFloatTargets comes before the
// render fixture. Swapping them would change that.
class FloatlessTest : WithoutFloatTargets, public EverythingOnTest {};

TEST_F(FloatlessTest, FramesGoOnWithoutFloatFormats) {
    if (!DeviceAsAsked())
        GTEST_SKIP() << "An earlier test of this process opened the device otherwise";
    LogCapture log;
    StartEverything();
    // If the format were still supported, the checks below would prove nothing about the fallback.
    ASSERT_FALSE(Graphics::SupportsRenderTextureFormat(RenderTextureFormat::RHalf));
    StepFrames(3);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // The capture must end even though it has no float target to be baked into.
    EXPECT_FALSE(ShadowRenderer::Instance()->isCapturePending());
    EXPECT_EQ(ShadowRenderer::Instance()->screenSpaceShadowMap()->format(), RenderTextureFormat::Default);
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.25f, 0.5f}, Color::white(), 0.3f));
}

} // namespace
} // namespace Vesk
