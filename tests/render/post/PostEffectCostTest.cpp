/*
 * Runs frames with ten post effects and both debugger monitors in use, and checks that a warmed-up
 * frame allocates nothing, creates no device objects and leaves no temporary waiting for release.
 * One allocation mark is added before the pipeline and one after it, and the difference of their
 * readings is a frame's cost. The device's statistics, taken once the warm-up is over, are the
 * baseline that the measured frames are held to.
 */
#include "platform/assets/Resources.h"
#include "platform/graphics/gles/Device.h"
#include "render/AllocationMark.h"
#include "render/RenderFixture.h"
#include "render/post/Bloom.h"
#include "render/post/Blur.h"
#include "render/post/ColorGrading.h"
#include "render/post/DepthOfField.h"
#include "render/post/DirectionalOcclusion.h"
#include "render/post/GlitchJitter.h"
#include "render/post/Grain.h"
#include "render/post/LineBlock.h"
#include "render/post/PostEffectManager.h"
#include "render/post/ToonAnimePostVolume.h"
#include "render/post/Vignette.h"

namespace Vesk {
namespace {

using namespace Testing;

class PostEffectCostTest : public RenderFixture {};

TEST_F(PostEffectCostTest, ASteadyFrameWithEveryEffectAllocatesNothingAndReturnsEveryTemporary) {
    // The order of creation matters: this mark comes before the pipeline and its partner after it,
    // so that subtracting the readings gives what was allocated between the two.
    const Ref<AllocationMark> before = SceneObject::Create()->AddComponent<AllocationMark>();
    const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::black());
    pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
    pipeline->postEffectWeight = 1;
    // The debugger's monitors too, which count with compute programs.
    pipeline->resources = Resources::Load<UltraResources>("UltraResources");
    pipeline->lightMeter = true;
    pipeline->histogram = true;
    const Ref<AllocationMark> after = SceneObject::Create()->AddComponent<AllocationMark>();
    MakeSquare({0, 0, 0}, 0.5f, Color::white());

    const Ref<PostEffectVolume> global = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
    global->isGlobal = true;
    const Ref<PostEffectProfile>& profile = global->profile();
    for (const std::string_view name : {"Bloom", "Blur", "ColorGrading", "DepthOfField", "DirectionalOcclusion",
                                        "GlitchJitter", "Grain", "LineBlock", "ToonAnimePostVolume", "Vignette"})
        profile->AddSettings(name);
    // Looked up by name, a setting comes back as its base type and the cast is unchecked, so each
    // name must match the class it is cast to. An occlusion of intensity 0 counts as off, so it
    // needs a value above 0 to be part of the measured frame.
    static_cast<Bloom&>(*profile->GetSetting("Bloom")).intensity.Override(1);
    static_cast<ToonAnimePostVolume&>(*profile->GetSetting("ToonAnimePostVolume")).intensity.Override(0.5f);
    static_cast<DirectionalOcclusion&>(*profile->GetSetting("DirectionalOcclusion")).intensity.Override(1);
    // Grading with the custom tone curve and a hue curve, whose samples the blend rewrites every frame.
    ColorGrading& grading = *profile->GetSetting<ColorGrading>();
    grading.tonemapper.Override(Tonemapper::Custom);
    grading.hueVsHueCurve.Override(New<UltraSpline>(New<AnimationCurve>(std::vector<Keyframe>{{0, 0.4f}, {0.5f, 0.6f}}),
                                                    0.5f, true, Vector2(0, 1)));

    // Whatever the first frames build for later reuse falls in this warm-up, so the snapshot has
    // to be taken after it and not before.
    StepFrames(12);
    const Device::Statistics warm = Device::statistics();
    for (int frame = 0; frame < 10; ++frame) {
        StepFrames();
        EXPECT_EQ(after->reading - before->reading, 0) << "frame " << frame;
        EXPECT_EQ(Device::statistics().liveObjects, warm.liveObjects) << "frame " << frame;
    }
    // The live count in the loop would miss an object created and destroyed within one frame; the
    // running total of creations does not.
    EXPECT_EQ(Device::statistics().objectsCreated, warm.objectsCreated);
    EXPECT_TRUE(pipeline->context()->tempBufferToReleaseNameIDs.empty());
    // An output shows that the monitors really drew, so the zero cost is not that of skipped work.
    EXPECT_TRUE(PostEffectManager::Instance()->debugLayer->histogram->output());
    EXPECT_TRUE(PostEffectManager::Instance()->debugLayer->lightMeter->output());
}

} // namespace
} // namespace Vesk
