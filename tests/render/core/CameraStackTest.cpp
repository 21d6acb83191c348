#include "platform/graphics/Light.h"
#include "platform/object/ScopeExit.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;

class CameraStackTest : public RenderFixture {
protected:
    static const Ref<RenderCameraManager>& Manager() { return RenderCameraManager::Instance(); }

    static Ref<UltraCameraData> DataOf(const Ref<Camera>& camera) {
        return camera->sceneObject()->GetComponent<UltraCameraData>();
    }
};

TEST_F(CameraStackTest, CamerasSortByTheWholePartOfTheirDepth) {
    const Ref<Camera> late = MakePipelineCamera("Late", 2.5f, Color::black());
    EXPECT_EQ(Manager()->SortCameraDatas(), -1);
    const Ref<Camera> early = MakePipelineCamera("Early", 1.7f, Color::black());
    EXPECT_FLOAT_EQ(Manager()->SortCameraDatas(), 1.7f);
    EXPECT_EQ(Manager()->GetCameraIndexDataIndex(late), 1);
    // Of one whole depth now, they come in the order in which they joined.
    late->depth = 1.2f;
    Manager()->SortCameraDatas();
    EXPECT_EQ(Manager()->GetCameraIndexDataIndex(late), 0);
    EXPECT_EQ(Manager()->GetCameraIndexDataIndex(nullptr), -1);
    EXPECT_EQ(Manager()->GetCameraIndexDataIndex(MakeCamera("Outside")), -2);

    // Enabled again, a camera data has new buffers and joins at the end; its camera's sort mode comes back.
    early->opaqueSortMode = OpaqueSortMode::FrontToBack;
    const Ref<UltraCameraData> data = DataOf(early);
    data->setEnabled(false);
    early->opaqueSortMode = OpaqueSortMode::NoDistanceSort;
    const Ref<CommandBuffer> old = data->legacyCommanderPost;
    data->setEnabled(true);
    EXPECT_NE(data->legacyCommanderPost, old);
    EXPECT_EQ(Manager()->cameraDatas().back(), data);
    data->setEnabled(false);
    EXPECT_EQ(early->opaqueSortMode, OpaqueSortMode::NoDistanceSort);
    EXPECT_TRUE(early->commandBuffers.entries().empty());
}

// A script that registered a camera again listed it twice: the camera that left kept a place in the stack.
TEST_F(CameraStackTest, ACameraRegisteredTwiceIsListedOnceAndLeavesWhole) {
    StartPipeline();
    MakeSquare({0, 0, 0}, 1, Color::red());
    const Ref<Camera> main = MakePipelineCamera("Main", 0, Color::blue());
    const Ref<Camera> overlay = MakePipelineCamera("Overlay", 1, Color::black());
    const Ref<UltraCameraData> data = DataOf(overlay);
    Manager()->Register(data);
    EXPECT_EQ(Manager()->cameraDatas().size(), 2u);

    DestroyImmediate(overlay->sceneObject());
    EXPECT_EQ(Manager()->cameraDatas(), std::vector{DataOf(main)});
    const Ref<Texture2D> shown = Frame();
    EXPECT_EQ(pipeline->context()->mainRenderCameraData, DataOf(main));
    EXPECT_TRUE(Shows(shown, {0.5f, 0.5f}, Color::red()));
}

TEST_F(CameraStackTest, CamerasOfOneWholeDepthKeepTheirOrderFromFrameToFrame) {
    StartPipeline();
    // Enough cameras that a sort of the list no longer goes one element at a time, at depths of one whole part.
    std::vector<std::string> atZero, atHalf;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Camera " + std::to_string(i);
        (i % 3 == 0 ? atZero : atHalf).push_back(name);
        MakePipelineCamera(name, i % 3 == 0 ? 0 : 0.5f, Color::black());
    }
    // As the frame draws them: by depth, then in the order in which they joined. So the main camera is the last to
    // draw.
    std::vector<std::string> drawn = atZero;
    drawn.insert(drawn.end(), atHalf.begin(), atHalf.end());
    for (int frame = 0; frame < 4; ++frame) {
        StepFrames();
        std::vector<std::string> order;
        for (const Ref<UltraCameraData>& data : Manager()->cameraDatas())
            order.push_back(data->sceneObject()->name());
        EXPECT_EQ(order, drawn) << "frame " << frame;
        EXPECT_EQ(pipeline->context()->mainRenderCameraData->sceneObject()->name(), drawn.back()) << "frame " << frame;
    }
}

// Of cameras at one depth the frame draws the one enabled first first, and the main camera, which shows the picture,
// must be the last to draw. Sorted where it stood, the list kept the order of earlier depths, and a camera that came
// down to the depth of a later one stayed after it; nor is the order of joining the frame's, for a camera that joins
// after it was enabled. Either became the main camera though it drew first, and the screen showed its picture, not
// the blue of the one drawn over it.
TEST_F(CameraStackTest, CamerasOfOneDepthTakeTheOrderInWhichTheFrameDrawsThem) {
    StartPipeline();
    const Ref<Camera> first = MakeCamera("First", Color::red());
    const Ref<Camera> over = MakePipelineCamera("Over", 1, Color::green());
    MakePipelineCamera("Under", 0, Color::blue());
    StepFrames();
    over->depth = 0;
    first->sceneObject()->AddComponent<UltraCameraData>()->overrideInUltraRP = true;
    std::string drawn;
    const Delegate<void(const Ref<Camera>&)> heard = [&](const Ref<Camera>& camera) {
        drawn += camera->sceneObject()->name() + " ";
    };
    Camera::onPostRender += heard;
    const Ref<Texture2D> picture = Frame();
    Camera::onPostRender -= heard;
    EXPECT_EQ(drawn, "First Over Under ");
    EXPECT_EQ(pipeline->context()->mainRenderCameraData->sceneObject()->name(), "Under");
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::blue()));
}

TEST_F(CameraStackTest, OnlyCamerasInThePipelineRenderIntoTheSharedTarget) {
    StartPipeline();
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::blue());
    DataOf(camera)->overrideInUltraRP = false;
    MakeSquare({0, 0, 0}, 1, Color::red());
    const Ref<Texture2D> direct = Frame();
    EXPECT_FALSE(camera->targetTexture());
    EXPECT_FALSE(SharedTarget()->isRenderTextureCreate);
    EXPECT_TRUE(DataOf(camera)->legacyCommanderFinalBlit->commands().empty());
    EXPECT_TRUE(Shows(direct, {0.5f, 0.5f}, Color::red()));

    // With the global limits, the winning volume names the cameras that take part.
    pipeline->useGlobalLimit = true;
    volume->cameraOverrideInRPNames = {"Main"};
    const Ref<Texture2D> composed = Frame();
    EXPECT_EQ(camera->targetTexture(), SharedTarget()->colorHandle);
    EXPECT_TRUE(Shows(composed, {0.5f, 0.5f}, Color::red()));
    volume->cameraOverrideInRPNames.clear();
    Frame();
    EXPECT_FALSE(camera->targetTexture());
    EXPECT_FALSE(SharedTarget()->isRenderTextureCreate);
}

// A script or another system may give a camera of the pipeline a target of its own, or none; the next frame draws it
// into the shared target again rather than showing that target's last picture.
TEST_F(CameraStackTest, ACameraWhoseTargetWasTakenDrawsIntoTheSharedTargetAgain) {
    StartPipeline();
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::blue());
    Frame(2);
    const Ref<RenderTexture> others[] = {nullptr, New<RenderTexture>(16, 16, 0)};
    for (const Ref<RenderTexture>& other : others) {
        SCOPED_TRACE(other ? "another texture" : "none");
        camera->setTargetTexture(other);
        camera->backgroundColor = camera->backgroundColor == Color::blue() ? Color::green() : Color::blue();
        const Ref<Texture2D> picture = Frame();
        EXPECT_EQ(camera->targetTexture(), SharedTarget()->colorHandle);
        EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, camera->backgroundColor));
    }
}

TEST_F(CameraStackTest, DestroyedCamerasLeaveTheStack) {
    StartPipeline();
    const Ref<Camera> back = MakePipelineCamera("Back", 0, Color::blue());
    const Ref<Camera> front = MakePipelineCamera("Front", 1, Color::black());
    front->clearFlags = CameraClearFlags::Depth;
    MakeSquare({-1, 0, 0}, 1, Color::red());
    StepFrames();
    Destroy(front->sceneObject());
    DestroyImmediate(back);
    StepFrames(2);
    EXPECT_EQ(Manager()->cameraDatas().size(), 1u);
    EXPECT_FALSE(pipeline->context()->mainRenderCameraData);
    EXPECT_FALSE(SharedTarget()->isRenderTextureCreate);
}

TEST_F(CameraStackTest, ACameraThatComesAfterItsDataStillShowsThroughThePipeline) {
    StartPipeline();
    const auto addCamera = [](const Ref<SceneObject>& object) {
        const Ref<Camera> camera = object->AddComponent<Camera>();
        camera->orthographic = true;
        camera->backgroundColor = Color::green();
        camera->opaqueSortMode = OpaqueSortMode::FrontToBack;
        return camera;
    };
    // The camera is added after the data, or replaces a destroyed one.
    for (const bool replaces : {false, true}) {
        SCOPED_TRACE(replaces);
        const Ref<SceneObject> object = SceneObject::Create("Late");
        if (replaces)
            addCamera(object);
        const Ref<UltraCameraData> data = object->AddComponent<UltraCameraData>();
        data->overrideInUltraRP = true;
        if (replaces) {
            StepFrames();
            DestroyImmediate(object->GetComponent<Camera>());
        }
        const Ref<Camera> camera = addCamera(object);
        EXPECT_TRUE(Shows(Frame(2), {0.5f, 0.5f}, Color::green()));
        EXPECT_TRUE(camera->targetTexture());
        data->setEnabled(false);
        EXPECT_EQ(camera->opaqueSortMode, OpaqueSortMode::FrontToBack);
        EXPECT_FALSE(camera->targetTexture());
        DestroyImmediate(object);
    }
}

TEST_F(CameraStackTest, ALoneCameraThatClearsOnlyDepthStartsFromBlack) {
    StartPipeline();
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::blue());
    camera->clearFlags = CameraClearFlags::Depth;
    const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 1, Color::red());
    EXPECT_TRUE(Shows(Frame(), {0.25f, 0.5f}, Color::red()));
    square->transform()->setPosition({1, 0, 0});
    const Ref<Texture2D> picture = Frame();
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::black()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::red()));
    EXPECT_EQ(camera->opaqueSortMode, OpaqueSortMode::NoDistanceSort);
}

TEST_F(CameraStackTest, ACaptureTakesTheCameraThatItNames) {
    StartPipeline();
    MakePipelineCamera("Back", 0, Color::blue())->cullingMask = 1;
    const Ref<Camera> front = MakePipelineCamera("Front", 1, Color::black());
    front->clearFlags = CameraClearFlags::Depth;
    front->cullingMask = 1 << 3;
    MakeSquare({1, 0.5f, 0}, 1, Color::green())->sceneObject()->setLayer(3);
    StepFrames();
    for (const auto& [index, showsFront] : {std::pair(5, true), std::pair(-3, false), std::pair(-1, true)}) {
        SCOPED_TRACE(index);
        RenderCameraManager::Instance()->SetCaptureTexConfig(1, nullptr, false, 0, 1, index);
        StepFrames(2);
        const Ref<Texture2D> capture = Graphics::Capture(RenderCameraManager::Instance()->GetCaptureTex());
        EXPECT_TRUE(Shows(capture, {0.75f, 0.75f}, showsFront ? Color::green() : Color::blue()));
    }
}

TEST_F(CameraStackTest, TheLowestCameraPublishesTheViewOfUIModels) {
    StartPipeline();
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::black());
    camera->orthographic = false;
    Manager()->SetFakeOrthogonalVP(2, 2);
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [size, aspect] : {std::pair{0.0f, 3.0f}, {3.0f, -1.0f}, {NaN, 3.0f}, {3.0f, NaN}})
        Manager()->SetFakeOrthogonalVP(size, aspect);
    StepFrames();
    const Matrix4x4 view = Shader::GetGlobalMatrix(LumoUniforms::_Lumo_3DVIEW_MATRIX_VP);
    EXPECT_FLOAT_EQ(view.Get(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(view.Get(1, 1), 0.5f);
    // Camera space looks along -Z, which turns the sign of depth.
    EXPECT_FLOAT_EQ(view.Get(2, 2), 0.1f);
}

TEST_F(CameraStackTest, TheSecondOutputReachesTheFinalBuffer) {
    StartPipeline();
    volume->renderTargteMode = RenderTargetMode::MultiRenderTarget;
    MakePipelineCamera("Main", 0, Color::blue());
    const Ref<Light> light = SceneObject::Create("Sun")->AddComponent<Light>();
    light->type = LightType::Directional;
    light->transform()->setEulerAngles({0, 0, 0});
    const Ref<MeshRenderer> square = MakeSquare({0, 0, 0}, 1, Color::white());
    square->setSharedMaterial(New<Material>(Shader::Find("Q5/Toon/Lumo_Toon")));
    square->sharedMaterial()->setColor({1, 0.5f, 0, 1});

    const Ref<Texture2D> picture = Frame();
    ASSERT_TRUE(SharedTarget()->mrtColorHandle);
    const Ref<Texture2D> mask = Graphics::Capture(SharedTarget()->mrtColorHandle);
    EXPECT_NEAR(mask->GetPixel(32, 16).r, 1, 0.01);
    EXPECT_NEAR(mask->GetPixel(2, 16).r, 0, 0.01);
    EXPECT_EQ(Shader::GetGlobalTexture(LumoUniforms::_MainTex_MRT), SharedTarget()->mrtColorHandle);
    // The square faces the light: fully lit toon colour.
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, {1, 0.5f, 0}));
    EXPECT_TRUE(Shows(picture, {0.05f, 0.5f}, Color::blue()));
}

TEST_F(CameraStackTest, TheToonShaderCastsIntoAndReadsTheShadowMap) {
    StartPipeline();
    MakePipelineCamera("Main", 0, Color::blue());
    const Ref<Light> light = SceneObject::Create("Sun")->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Hard;
    const Ref<Material> toon = New<Material>(Shader::Find("Q5/Toon/Lumo_Toon"));
    MakeSquare({0, 0, 0}, 4, Color::white())->setSharedMaterial(toon);
    const Ref<MeshRenderer> caster = MakeSquare({-1, 0, -2}, 1, Color::white());
    caster->setSharedMaterial(toon);
    caster->shadowCastingMode = ShadowCastingMode::ShadowsOnly;

    const Ref<Texture2D> picture = Frame();
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, toon->GetColor("_ShadeColor")));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white()));
}

TEST_F(CameraStackTest, ActivePassesRunAroundThePipelinesOwnCamera) {
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::black());
    pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
    const Ref<DepthAskingPass> pass = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(pass);
    StepFrames();
    EXPECT_EQ(pass->preRenders, 0);
    volume->sharedProfile = New<UltraRendererProfile>();
    volume->sharedProfile->shadowSetting->setEnabled(true);
    StepFrames(2);
    EXPECT_EQ(pass->preRenders, 2);
    EXPECT_EQ(pass->postRenders, 2);
}

TEST_F(CameraStackTest, PassesSwitchWithTheirSettingAndLeaveWithThePipeline) {
    StartPipeline();
    MakePipelineCamera("Main", 0, Color::black());
    const Ref<DepthAskingPass> pass = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(pass);
    volume->sharedProfile = New<UltraRendererProfile>();
    StepFrames(2);
    EXPECT_EQ(pass->enables, 0);
    EXPECT_EQ(pass->updates, 0);
    volume->sharedProfile->shadowSetting->setEnabled(true);
    StepFrames(2);
    EXPECT_EQ(pass->enables, 1);
    EXPECT_EQ(pass->updates, 2);
    // The pipeline's object has no camera of its own.
    EXPECT_EQ(pass->preRenders, 0);
    EXPECT_EQ(pass->_rendererSetting, RenderSettingManager::Instance()
                                          ->UpdateRenderPipelineSettings(*New<UltraRenderPipelineContext>())
                                          ->shadowSetting);
    pipeline->setEnabled(false);
    EXPECT_EQ(pass->disables, 1);
    EXPECT_FALSE(RenderCameraManager::Instance()->enabled());
}

TEST_F(CameraStackTest, APassThatFailsToStartLeavesTheOthersToStartOnce) {
    StartPipeline();
    MakePipelineCamera("Main", 0, Color::black());
    const Ref<DepthAskingPass> failing = New<DepthAskingPass>();
    const Ref<DepthAskingPass> next = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(failing);
    pipeline->AddUltraRenderer(next);
    failing->failEnables = 1;
    volume->sharedProfile = New<UltraRendererProfile>();
    volume->sharedProfile->shadowSetting->setEnabled(true);
    {
        LogCapture log;
        StepFrames();
        EXPECT_EQ(log.Count("The pass could not start"), 1);
    }
    EXPECT_EQ(next->enables, 0);
    StepFrames(2);
    // The failed pass counts as started; the one after it starts in the next frame, and neither starts again.
    EXPECT_EQ(failing->enables, 1);
    EXPECT_EQ(next->enables, 1);
    EXPECT_EQ(next->updates, 2);
    volume->sharedProfile->shadowSetting->setEnabled(false);
    StepFrames(2);
    EXPECT_EQ(failing->disables, 1);
    EXPECT_EQ(next->disables, 1);
}

/// Stands in for the managers that plug into the frame, and counts what it is asked.
struct CountingStages final : UltraPipelineStages {
    bool hasPostEffects() const override { return true; }
    void PreparePostEffectSystem(bool& needsDepth, const Ref<Transform>&) override { needsDepth |= wantsDepth; }
    void RenderPostEffect(bool setTargetBuffer) override { postEffects += setTargetBuffer; }
    void RenderLightCulling() override { ++lightCullings; }
    void ExcuteUIUpdate() override { ++uiUpdates; }
    void ExcuteUILateUpate() override { ++uiLateUpdates; }

    bool wantsDepth = false;
    int postEffects = 0;
    int lightCullings = 0;
    int uiUpdates = 0;
    int uiLateUpdates = 0;
};

TEST_F(CameraStackTest, PostEffectsTakeOverAboveAWeightOfOneHundredth) {
    CountingStages counting;
    // The scene passes installed the real stages for the whole process.
    const ScopeExit restore([installed = std::exchange(UltraRenderPipeline::stages, &counting)] {
        UltraRenderPipeline::stages = installed;
    });
    StartPipeline();
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::black());
    pipeline->postEffectWeight = 0.01f;
    counting.wantsDepth = true;
    StepFrames();
    EXPECT_EQ(counting.postEffects, 0);
    EXPECT_EQ(counting.lightCullings, 1);
    EXPECT_EQ(pipeline->context()->renderDepthMode, RenderDepthMode::NativeDepth);
    EXPECT_FALSE(DataOf(camera)->legacyCommanderFinalBlit->commands().empty());

    pipeline->postEffectWeight = 0.02f;
    StepFrames();
    EXPECT_EQ(counting.postEffects, 1);
    // The post effects draw the output, so the plain pass records nothing.
    EXPECT_TRUE(DataOf(camera)->legacyCommanderFinalBlit->commands().empty());
}

TEST_F(CameraStackTest, ASecondPipelineWaitsWhileTheFirstRunsAndTakesOverAfterIt) {
    CountingStages counting;
    const ScopeExit restore([installed = std::exchange(UltraRenderPipeline::stages, &counting)] {
        UltraRenderPipeline::stages = installed;
    });
    StartPipeline();
    const Ref<Camera> camera = MakePipelineCamera("Main", 0, Color::black());
    const Ref<DepthAskingPass> pass = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(pass);
    volume->sharedProfile = New<UltraRendererProfile>();
    volume->sharedProfile->shadowSetting->setEnabled(true);
    StepFrames();

    // A scene that holds a copy of the pipeline's object, loaded over the one that runs.
    Ref<UltraRenderPipeline> copy;
    {
        LogCapture log;
        copy = SceneObject::Create("Copy")->AddComponent<UltraRenderPipeline>();
        EXPECT_EQ(log.Count("another render pipeline is running"), 1);
    }
    copy->AddUltraRenderer(pass);
    counting = {};
    StepFrames(3);
    // The UI graphics and the stack advance once a frame, not once for each copy.
    EXPECT_EQ(counting.uiUpdates, 3);
    EXPECT_EQ(counting.uiLateUpdates, 3);
    EXPECT_EQ(counting.lightCullings, 3);
    EXPECT_EQ(copy->context(), nullptr);
    EXPECT_EQ(UltraRenderPipeline::instance(), pipeline);

    // The copy leaving takes nothing of the pipeline that runs.
    copy->setEnabled(false);
    EXPECT_EQ(pass->disables, 0);
    EXPECT_TRUE(RenderCameraManager::Instance()->enabled());
    const int updates = pass->updates;
    StepFrames();
    EXPECT_EQ(pass->updates, updates + 1);
    EXPECT_FALSE(DataOf(camera)->legacyCommanderFinalBlit->commands().empty());

    // The one that runs stopping leaves the frame to a copy that is still enabled.
    copy->setEnabled(true);
    pipeline->setEnabled(false);
    counting = {};
    StepFrames(2);
    EXPECT_NE(copy->context(), nullptr);
    EXPECT_EQ(UltraRenderPipeline::instance(), copy);
    EXPECT_EQ(counting.uiUpdates, 2);
    EXPECT_FALSE(DataOf(camera)->legacyCommanderFinalBlit->commands().empty());
}

} // namespace
} // namespace Vesk
