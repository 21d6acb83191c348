#include "platform/device/Time.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/gles/Device.h"
#include "platform/object/ScopeExit.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRenderPipelineLightWeight.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/vfx/VFXEffect.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;

/// Pixels of a row whose red lies between the two colours of an edge.
int BlendedPixels(const Ref<Texture2D>& picture, int row) {
    int count = 0;
    for (int x = 0; x < picture->width(); ++x)
        count += picture->GetPixel(x, row).r > 0.1f && picture->GetPixel(x, row).r < 0.9f;
    return count;
}

/// Where a frame can fail: a pass's call around the camera's render, or one of the frame's stages.
enum class FailingStep { PreRender, PostRender, EffectUpdate, Distortion, PostEffects };

/// A pass that raises in the call around the camera's render that it is told to.
class RaisingPass final : public UltraRenderer<ShadowSetting> {
public:
    explicit RaisingPass(FailingStep step) : _step(step) {}
    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    bool isCameraDepthTextureEnable() const override { return false; }
    void ExcutePreRender() override { Raise(FailingStep::PreRender); }
    void ExcutePostRender() override { Raise(FailingStep::PostRender); }

private:
    void Raise(FailingStep step) const {
        if (step == _step)
            throw Error("The step raised");
    }

    FailingStep _step;
};

/// The installed stages, of which the one it is told to raises instead.
class RaisingStages final : public UltraPipelineStages {
public:
    RaisingStages(UltraPipelineStages& installed, FailingStep step) : _installed(installed), _step(step) {}
    bool hasPostEffects() const override { return _installed.hasPostEffects(); }
    void PreparePostEffectSystem(bool& needsDepth, const Ref<Transform>& volumeTrigger) override {
        _installed.PreparePostEffectSystem(needsDepth, volumeTrigger);
    }
    void RenderPostEffect(bool setTargetBuffer) override {
        ++postEffects;
        Raise(FailingStep::PostEffects);
        _installed.RenderPostEffect(setTargetBuffer);
    }
    void RequestMonitors(bool lightMeter, bool histogram) override {
        _installed.RequestMonitors(lightMeter, histogram);
    }
    void RenderLightCulling() override { _installed.RenderLightCulling(); }
    void ExcuteVFXUpdate() override {
        Raise(FailingStep::EffectUpdate);
        _installed.ExcuteVFXUpdate();
    }
    void RenderVFX() override {
        Raise(FailingStep::Distortion);
        _installed.RenderVFX();
    }
    void ExcuteUIUpdate() override { _installed.ExcuteUIUpdate(); }
    void ExcuteUILateUpate() override { _installed.ExcuteUILateUpate(); }
    void ExcuteUIFixedUpdate() override { _installed.ExcuteUIFixedUpdate(); }

    /// How often the post effects were asked for.
    int postEffects = 0;

private:
    void Raise(FailingStep step) const {
        if (step == _step)
            throw Error("The step raised");
    }

    UltraPipelineStages& _installed;
    FailingStep _step;
};

class PipelineTest : public RenderFixture {
protected:
    explicit PipelineTest(bool isLinear = false) : RenderFixture(isLinear) {}

    /// A red square turned by 30 degrees, whose edges cross the rows at a slant.
    static void MakeSlantedSquare() {
        MakePipelineCamera("Main", 0, Color::blue());
        MakeSquare({0, 0, 0}, 1.2f, Color::red())->transform()->setEulerAngles({0, 0, 30});
    }
};

TEST_F(PipelineTest, TwoStackedCamerasComposeAtFullAndHalfScale) {
    StartPipeline();
    MakeStack();
    volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
    for (const float scale : {1.0f, 0.5f}) {
        volume->renderScale = scale;
        const Ref<Texture2D> picture = Frame();
        SCOPED_TRACE(scale);
        EXPECT_EQ(SharedTarget()->colorHandle->width(), int(64 * scale));
        EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
        EXPECT_TRUE(Shows(picture, {0.9f, 0.2f}, Color::blue()));
        EXPECT_TRUE(Shows(picture, {0.75f, 0.75f}, Color::green()));
        // The last red column: a quarter of it comes from the blue texel beside it once the picture is enlarged.
        EXPECT_TRUE(Shows(picture, {31.5f / 64, 0.25f}, scale == 1 ? Color::red() : Color(0.75f, 0, 0.25f)));
    }
    EXPECT_EQ(pipeline->context()->mainRenderCameraData->dataName, "Front");
}

TEST_F(PipelineTest, TwoStackedCamerasComposeInEveryMode) {
    struct Mode {
        float scale;
        bool hdr;
        Antialiasing antialiasing;
        bool ownDepth;
    };
    StartPipeline();
    MakeStack();
    const Ref<DepthAskingPass> pass = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(pass);
    volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
    for (const Mode& mode :
         {Mode{1, true, Antialiasing::None, false}, Mode{0.5f, true, Antialiasing::MutilSamplerAntialiasing4x, false},
          Mode{1, false, Antialiasing::MutilSamplerAntialiasing2x, false},
          Mode{1, true, Antialiasing::MutilSamplerAntialiasing4x, true},
          Mode{0.5f, false, Antialiasing::FastApproximateAntialiasing, true}}) {
        SCOPED_TRACE(testing::Message() << mode.scale << " " << mode.hdr << " " << int(mode.antialiasing) << " "
                                        << mode.ownDepth);
        volume->renderScale = mode.scale;
        volume->hdr = mode.hdr;
        volume->antialiasing = mode.antialiasing;
        pipeline->lowPowerMode = pass->wantsDepth = mode.ownDepth;
        for (const Vector2 size : {Vector2(64, 32), Vector2(96, 48)}) {
            Screen::SetSize(int(size.x), int(size.y));
            const Ref<Texture2D> picture = Frame();
            EXPECT_EQ(SharedTarget()->colorHandle->width(), int(size.x * mode.scale));
            EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
            EXPECT_TRUE(Shows(picture, {0.9f, 0.2f}, Color::blue()));
            EXPECT_TRUE(Shows(picture, {0.75f, 0.75f}, Color::green()));
        }
    }
}

TEST_F(PipelineTest, TimeGlobalsStartOverAtTheLargestHalfFloat) {
    StartPipeline();
    // Earlier tests of the same process may have moved the clock already, even past the wrap.
    const float start = Time::time();
    StepFrames(10, 0.05f);
    EXPECT_NEAR(Time::time() - start, 0.5f, 1e-3f);
    const float now = std::fmod(Time::time(), 65504.0f);
    EXPECT_NEAR(Shader::GetGlobalVector(LumoUniforms::_Lumo_Time).y, now, 1e-4f);
    const Vector4 delta = Shader::GetGlobalVector(LumoUniforms::_Lumo_DeltaTime);
    EXPECT_NEAR(delta.y, 20, 1e-3f);
    EXPECT_FLOAT_EQ(delta.z, Time::smoothDeltaTime());
    EXPECT_NEAR(Shader::GetGlobalVector(LumoUniforms::_Lumo_SinTime).w, std::sin(now), 1e-4f);

    // A hundred times faster, a third of a second a frame gives some 33 seconds of game time.
    Time::setTimeScale(100);
    StepFrames(1966, 1.0f / 3);
    const float time = Shader::GetGlobalVector(LumoUniforms::_Lumo_TimeParameters).x;
    EXPECT_NEAR(time, std::fmod(Time::time(), 65504.0f), 1e-2f);
    EXPECT_LT(time, now + 100);
    Time::setTimeScale(1);
}

TEST_F(PipelineTest, HdrKeepsBrightValuesInTheSharedTarget) {
    StartPipeline();
    MakePipelineCamera("Main", 0, Color::black());
    MakeSquare({0, 0, 0}, 4, {4, 0, 0});
    for (const bool hdr : {false, true}) {
        volume->hdr = hdr;
        const Ref<Texture2D> screen = Frame();
        SCOPED_TRACE(hdr);
        EXPECT_EQ(SharedTarget()->colorHandle->format(),
                  hdr ? RenderTextureFormat::RGB111110Float : RenderTextureFormat::Default);
        EXPECT_NEAR(Graphics::Capture(SharedTarget()->colorHandle)->GetPixel(32, 16).r, hdr ? 4 : 1, 0.05);
        EXPECT_TRUE(Shows(screen, {0.5f, 0.5f}, Color::red()));
    }
}

// Until something opens the device, frames only cull and record; an HDR tier must not open it to ask about formats.
TEST(HeadlessPipelineTest, AnHdrTierLeavesTheDeviceClosed) {
    if (Graphics::isOpen())
        GTEST_SKIP() << "An earlier test of this process opened the device";
    PackContentShaders();
    SceneObject::Create("Quality")->AddComponent<RenderSettingsVolume>()->hdr = true;
    const Ref<UltraRenderPipeline> pipeline = SceneObject::Create("Pipeline")->AddComponent<UltraRenderPipeline>();
    SceneObject::Create("Main")
        ->AddComponent<Camera>()
        ->sceneObject()
        ->AddComponent<UltraCameraData>()
        ->overrideInUltraRP = true;
    pipeline->postEffectWeight = 1;
    StepFrames(3);
    EXPECT_FALSE(Graphics::isOpen());
    EXPECT_EQ(pipeline->context()->ultraRenderTargetHandle->colorHandle->format(), RenderTextureFormat::RGB111110Float);
}

TEST_F(PipelineTest, MultisamplingBlendsEdgesAndSurvivesTheEngineDepthTexture) {
    StartPipeline();
    const Ref<DepthAskingPass> pass = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(pass);
    MakeSlantedSquare();
    EXPECT_EQ(BlendedPixels(Frame(), 16), 0);

    volume->antialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    pass->wantsDepth = true;
    const Ref<Texture2D> picture = Frame();
    EXPECT_GE(BlendedPixels(picture, 16), 2);
    EXPECT_EQ(pipeline->context()->renderDepthMode, RenderDepthMode::NativeDepth);
    EXPECT_EQ(SharedTarget()->colorHandle->antiAliasing(), 4);
    EXPECT_EQ(pipeline->context()->mainRenderCameraData->renderCamera()->depthTextureMode, DepthTextureMode::Depth);
}

TEST_F(PipelineTest, TheOwnDepthTargetFallsBackToFxaa) {
    StartPipeline()->lowPowerMode = true;
    const Ref<DepthAskingPass> pass = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(pass);
    pass->wantsDepth = true;
    volume->antialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    MakeSlantedSquare();

    const Ref<Texture2D> picture = Frame();
    const UltraRenderPipelineContext& context = *pipeline->context();
    EXPECT_EQ(context.renderDepthMode, RenderDepthMode::UltraDepth);
    EXPECT_EQ(context.antialiasing, Antialiasing::FastApproximateAntialiasing);
    EXPECT_TRUE(Shader::IsKeywordEnabled("Lumo_DEPETH"));
    EXPECT_EQ(SharedTarget()->colorHandle->antiAliasing(), 1);
    EXPECT_EQ(SharedTarget()->colorHandle->depth(), 0);
    EXPECT_GE(BlendedPixels(picture, 16), 2);
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.05f, 0.5f}, Color::blue()));

    // The opaque depth is copied into a readable texture: the square lies half way between the clip planes.
    const Ref<Texture2D> depth = Graphics::Capture(SharedTarget()->depthResolveHandle);
    EXPECT_NEAR(depth->GetPixel(32, 16).r, 0.5, 0.01);
    EXPECT_NEAR(depth->GetPixel(1, 16).r, 1, 0.01);

    pass->wantsDepth = false;
    Frame();
    EXPECT_EQ(pipeline->context()->antialiasing, Antialiasing::MutilSamplerAntialiasing4x);
    EXPECT_EQ(SharedTarget()->colorHandle->antiAliasing(), 4);
    EXPECT_FALSE(Shader::IsKeywordEnabled("Lumo_DEPETH"));
}

TEST_F(PipelineTest, ARenderScaleTooSmallForAPixelStillGivesATarget) {
    StartPipeline();
    MakeStack();
    volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
    volume->renderScale = 0.001f;
    // The single texel is the colour at the middle of the picture.
    const Ref<Texture2D> picture = Frame();
    EXPECT_EQ(SharedTarget()->colorHandle->width(), 1);
    EXPECT_EQ(SharedTarget()->colorHandle->height(), 1);
    EXPECT_EQ(picture->GetPixel(0, 0), picture->GetPixel(63, 31));

    // A scale of 0 or less, or one that is not a number, as scripts can write, is taken as 1.
    const LogCapture log;
    for (const float refused : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        volume->renderScale = refused;
        EXPECT_TRUE(Shows(Frame(), {0.25f, 0.5f}, Color::red())) << refused;
        EXPECT_EQ(SharedTarget()->colorHandle->width(), 64) << refused;
        EXPECT_EQ(SharedTarget()->colorHandle->height(), 32) << refused;
    }
}

TEST_F(PipelineTest, AResizeRebuildsTheSharedTarget) {
    StartPipeline();
    MakeStack();
    Frame();
    Screen::SetSize(128, 64);
    const Ref<Texture2D> picture = Frame();
    EXPECT_EQ(SharedTarget()->colorHandle->width(), 128);
    EXPECT_EQ(SharedTarget()->colorHandle->height(), 64);
    EXPECT_EQ(picture->width(), 128);
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.75f}, Color::green()));
    EXPECT_TRUE(Shows(picture, {63.5f / 128, 0.25f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {64.5f / 128, 0.25f}, Color::blue()));
}

// A step that raises is logged and left out of the frame: the passes after it still run, and the picture still reaches
// the screen.
TEST_F(PipelineTest, AStepThatRaisesLeavesTheRestOfTheFrame) {
    UltraPipelineStages& installed = *UltraRenderPipeline::stages;
    volume->sharedProfile = New<UltraRendererProfile>();
    volume->sharedProfile->shadowSetting->setEnabled(true);
    for (const FailingStep step : {FailingStep::PreRender, FailingStep::PostRender, FailingStep::EffectUpdate,
                                   FailingStep::Distortion, FailingStep::PostEffects}) {
        SCOPED_TRACE(int(step));
        RaisingStages stages(installed, step);
        UltraRenderPipeline::stages = &stages;
        const ScopeExit restore([&] { UltraRenderPipeline::stages = &installed; });
        // The calls around the render run for the camera on the pipeline's object.
        const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::blue());
        const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 2, Color::red());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
        pipeline->AddUltraRenderer(New<RaisingPass>(step));
        const Ref<DepthAskingPass> after = New<DepthAskingPass>();
        pipeline->AddUltraRenderer(after);
        {
            const LogCapture log;
            const Ref<Texture2D> picture = Frame(2);
            EXPECT_EQ(log.Count("The step raised"), 2);
            EXPECT_EQ(after->updates, 2);
            EXPECT_EQ(after->preRenders, 2);
            EXPECT_EQ(after->postRenders, 2);
            EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
            EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue()));
        }
        DestroyImmediate(square->sceneObject());
        DestroyImmediate(camera->sceneObject());
    }
}

/// Runs an action at its next tick, in the middle of the pipeline's frame.
class ActingUpdater final : public VFXSingleton {
public:
    std::function<void()> onUpdate;

private:
    void OnEnable() override { Init(); }
    void OnDisable() override { OnDispose(); }
    void ExcuteUpdate() override {
        if (onUpdate)
            std::exchange(onUpdate, {})();
    }
};

// A script that turns the post effects on or off in the middle of a frame changes that frame's picture no more than its
// other settings: the frame still reaches the screen, and the next one draws with the new weight.
TEST_F(PipelineTest, AWeightChangedInTheMiddleOfAFrameLeavesItsPictureWhole) {
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::blue());
    MakeSquare({-1, 0, 0}, 2, Color::red());
    pipeline = StartPipeline();
    const Ref<ActingUpdater> updater = SceneObject::Create("Updater")->AddComponent<ActingUpdater>();
    for (const float weight : {1.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(weight);
        pipeline->postEffectWeight = 1 - weight;
        Frame(2);
        const Color background = weight > 0 ? Color::green() : Color::white();
        updater->onUpdate = [&] {
            pipeline->postEffectWeight = weight;
            camera->backgroundColor = background;
        };
        const Ref<Texture2D> picture = Frame();
        EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
        EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, background));
        EXPECT_TRUE(Shows(Frame(), {0.75f, 0.5f}, background));
    }
}

// In the light pipelines too, a distortion step that raises leaves the post effects after it in the frame.
TEST_F(PipelineTest, TheLightPipelinesKeepThePostEffectsWhenTheDistortionRaises) {
    UltraPipelineStages& installed = *UltraRenderPipeline::stages;
    for (const bool veryLight : {false, true}) {
        SCOPED_TRACE(veryLight);
        RaisingStages stages(installed, FailingStep::Distortion);
        UltraRenderPipeline::stages = &stages;
        const ScopeExit restore([&] { UltraRenderPipeline::stages = &installed; });
        const Ref<Camera> camera = MakeCamera("Light", Color::blue());
        camera->sceneObject()->AddComponent<UltraCameraData>();
        if (veryLight)
            camera->sceneObject()->AddComponent<UltraRenderPipelineVeryLightWeight>()->postEffectWeight = 1;
        else
            camera->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>()->postEffectWeight = 1;
        {
            const LogCapture log;
            Frame(2);
            EXPECT_EQ(log.Count("The step raised"), 2);
            EXPECT_EQ(stages.postEffects, 2);
        }
        DestroyImmediate(camera->sceneObject());
    }
}

class LinearPipelineTest : public PipelineTest {
protected:
    LinearPipelineTest() : PipelineTest(true) {}
};

TEST_F(LinearPipelineTest, MidGreyComesOutAsItWentInThroughEveryTarget) {
    if (!DeviceAsAsked())
        GTEST_SKIP() << "An earlier test of this process opened the device otherwise";
    StartPipeline();
    MakePipelineCamera("Main", 0, Color::blue());
    MakeSquare({-1, 0, 0}, 2, Color::gray());
    volume->antialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
    volume->renderScale = 0.5f;
    for (const bool hdr : {false, true}) {
        volume->hdr = hdr;
        const Ref<Texture2D> picture = Frame();
        SCOPED_TRACE(hdr);
        EXPECT_TRUE(Graphics::isLinearColorSpace());
        EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::gray()));
        EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue()));
    }
}

} // namespace
} // namespace Vesk
