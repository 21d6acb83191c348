#include "core/scene/ShaderUtils.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/object/Format.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRenderPipelineLightWeight.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/FogRenderer.h"
#include "render/passes/MutilLightsManager.h"
#include "render/passes/PhotoGraphyRenderer.h"
#include "render/passes/ReflectionRenderer.h"
#include "render/passes/ShadowRenderer.h"
#include "render/post/Blur.h"
#include "render/post/PostEffectVolume.h"
#include "render/vfx/VFXManager.h"
#include "support/LogCapture.h"

#include <functional>
#include <limits>

namespace Vesk {
namespace {

using namespace Testing;

class ScenePassesTest : public RenderFixture {
protected:
    /// The pipeline on the main camera's object, as the game has it, so that the passes see the camera render.
    Ref<Camera> StartOnCamera(Color background = Color::black()) {
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, background);
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        profile = New<UltraRendererProfile>();
        volume->sharedProfile = profile;
        return camera;
    }

    /// The same on a perspective camera at `eye` that looks at the origin, for the passes that need depth.
    Ref<Camera> StartOnPerspectiveCamera(Vector3 eye) {
        const Ref<Camera> camera = StartOnCamera();
        camera->orthographic = false;
        camera->nearClipPlane = 0.3f;
        camera->transform()->setPosition(eye);
        camera->transform()->LookAt({0, 0, 0});
        return camera;
    }

    /// A point light of range 1, red unless told otherwise.
    static Ref<Light> MakePointLight(Vector3 at, Color color = Color::red()) {
        const Ref<SceneObject> object = SceneObject::Create("Point");
        object->transform()->setPosition(at);
        const Ref<Light> light = object->AddComponent<Light>();
        light->color = color;
        light->range = 1;
        return light;
    }

    /// A square in the toon shader.
    static Ref<MeshRenderer> MakeToonSquare(Vector3 center, float side, Color color) {
        const Ref<MeshRenderer> square = MakeSquare(center, side, color);
        const Ref<Material> material = New<Material>(Shader::Find("Q5/Toon/Lumo_Toon"));
        material->setColor(color);
        material->SetColor("_ShadeColor", {0.2f, 0.2f, 0.2f, 1});
        material->SetFloat("_ReflectionStrength", 0.5f);
        square->setSharedMaterial(material);
        return square;
    }

    /// A white light that shines from behind the camera, leaning to the right so that shadows fall to the right.
    static Ref<Light> MakeShadowLight() {
        const Ref<SceneObject> object = SceneObject::Create("ShadowLight");
        object->transform()->LookAt(Vector3(0.5f, 0, 1).normalized());
        const Ref<Light> light = object->AddComponent<Light>();
        light->type = LightType::Directional;
        return light;
    }

    /// A white floor with a red caster before it, under the shadow light, with the cached screen-space shadow on.
    Ref<Light> MakeCachedShadowScene() {
        const Ref<Light> light = MakeShadowLight();
        MakeToonSquare({0, 0, 0}, 4, Color::white());
        MakeSquare({-1, 0, -2}, 0.6f, Color::red());
        profile->shadowSetting->setEnabled(true);
        profile->shadowSetting->SetShadowMode(UltraShadowMode::CacheScreenSpaceShadow);
        return light;
    }

    Ref<UltraRendererProfile> profile;
};

TEST_F(ScenePassesTest, CachedShadowLiesBesideItsCasterAndStaysAfterTheLightIsRestored) {
    StartOnCamera();
    const Ref<Light> light = MakeCachedShadowScene();
    const Ref<Texture2D> before = Frame(2);
    // The caster hides part of the floor; beside it, the floor is lit.
    EXPECT_TRUE(Shows(before, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(before, {0.5f, 0.5f}, Color::white()));

    ShadowRenderer::Instance()->CacheShadowMap(light);
    Frame(1);
    EXPECT_FALSE(ShadowRenderer::Instance()->isCapturePending());
    const Ref<Texture2D> after = Frame(3);
    EXPECT_EQ(light->shadows, LightShadows::None);
    EXPECT_EQ(light->shadowStrength, 1);
    EXPECT_TRUE(light->commandBuffers.entries().empty());
    EXPECT_EQ(ShadowRenderer::Instance()->cachedShadowMap()->width(), 2048);
    // The shadow falls one unit to the right of the caster, on the floor's dark band.
    EXPECT_TRUE(Shows(after, {0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 0.08f));
    EXPECT_TRUE(Shows(after, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(after, {0.85f, 0.5f}, Color::white()));
}

// The own depth target stands in for the camera's depth texture, which a frame in low-power mode does not make.
TEST_F(ScenePassesTest, CachedShadowFallsWithTheOwnDepthTargetToo) {
    StartOnCamera();
    pipeline->lowPowerMode = true;
    const Ref<Light> light = MakeCachedShadowScene();
    Frame(2);
    ShadowRenderer::Instance()->CacheShadowMap(light);
    const Ref<Texture2D> after = Frame(4);
    ASSERT_EQ(pipeline->context()->renderDepthMode, RenderDepthMode::UltraDepth);
    EXPECT_TRUE(Shows(after, {0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 0.08f));
    EXPECT_TRUE(Shows(after, {0.85f, 0.5f}, Color::white()));
}

// A light pipeline without shadows updates its passes after the main one; the main camera's capture must still be taken
// with the main pipeline's setting.
TEST_F(ScenePassesTest, ACaptureIsTakenBesideALightPipelineWithoutShadows) {
    StartOnCamera();
    const Ref<Light> light = MakeCachedShadowScene();
    const Ref<Camera> side = MakeCamera("Side");
    side->sceneObject()->AddComponent<UltraCameraData>();
    side->setTargetTexture(New<RenderTexture>(16, 8, 16));
    side->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    Frame(2);
    ShadowRenderer::Instance()->CacheShadowMap(light);
    Frame(1);
    EXPECT_FALSE(ShadowRenderer::Instance()->isCapturePending());
    const Ref<Texture2D> after = Frame(3);
    EXPECT_EQ(light->shadows, LightShadows::None);
    EXPECT_EQ(light->shadowStrength, 1);
    EXPECT_TRUE(Shows(after, {0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 0.08f));
}

TEST_F(ScenePassesTest, ProjectorShadowDarkensBelowTheCaster) {
    // The main camera does not see the caster, which only the projector draws.
    StartOnCamera()->cullingMask = ~(1 << 5);
    MakeShadowLight();
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    ShadowSetting::Settings settings = profile->shadowSetting->settings();
    settings.shadowMode = UltraShadowMode::CastShadow;
    settings.shadowQuality = CameraTextureQulity::Height;
    settings.shadowProjectorPostion = {0, 0, -5};
    settings.shadowProjectorOrthographicSize = 1;
    // Only layer 5 casts into the projector.
    settings.shadowCasterLayerMask = 1 << 5;
    profile->shadowSetting->setSettings(settings);
    profile->shadowSetting->setEnabled(true);
    const Ref<MeshRenderer> caster = MakeToonSquare({1, 0, -1}, 0.6f, Color::green());
    caster->sceneObject()->setLayer(5);
    const Ref<Texture2D> picture = Frame(3);
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, {0.2f, 0.2f, 0.2f}, 0.08f));
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::white()));
    EXPECT_TRUE(Shader::IsKeywordEnabled("Lumo_FORWARD_PROJECTSHADOW"));

    // Leaving the mode takes the projector away.
    settings.shadowMode = UltraShadowMode::None;
    profile->shadowSetting->setSettings(settings);
    EXPECT_TRUE(Shows(Frame(2), {0.75f, 0.5f}, Color::white()));
    EXPECT_FALSE(ShadowRenderer::Instance()->projectorCamera());
    EXPECT_FALSE(Shader::IsKeywordEnabled("Lumo_FORWARD_PROJECTSHADOW"));
}

// A light camera above the main one updates the passes last; their hidden cameras must still render before the main
// camera, which reads what they draw in the same frame.
TEST_F(ScenePassesTest, HiddenCamerasRenderBeforeEveryPipelinesCamera) {
    StartOnCamera()->cullingMask = ~(1 << 5);
    MakeShadowLight();
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    ShadowSetting::Settings settings = profile->shadowSetting->settings();
    settings.shadowMode = UltraShadowMode::CastShadow;
    settings.shadowProjectorPostion = {0, 0, -5};
    settings.shadowProjectorOrthographicSize = 1;
    settings.shadowCasterLayerMask = 1 << 5;
    profile->shadowSetting->setSettings(settings);
    FogSetting::Settings fog;
    fog.fogMode = UltraFogMode::WarFog;
    profile->fogSetting->setSettings(fog);
    profile->fogSetting->setEnabled(true);
    profile->reflectionSetting->setEnabled(true);
    const Ref<Camera> side = MakeCamera("Side");
    side->depth = 10;
    side->sceneObject()->AddComponent<UltraCameraData>();
    side->setTargetTexture(New<RenderTexture>(16, 8, 16));
    side->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>()->ultraRendererProfile = profile;
    const Ref<MeshRenderer> caster = MakeToonSquare({1, 0, -1}, 0.6f, Color::green());
    caster->sceneObject()->setLayer(5);
    Frame(2);
    profile->shadowSetting->setEnabled(true);
    // The projector's first picture already darkens the floor under the caster, and only there.
    const Ref<Texture2D> picture = Frame(1);
    EXPECT_LT(picture->GetPixelBilinear(0.75f, 0.5f).r, 0.4f);
    EXPECT_GT(picture->GetPixelBilinear(0.25f, 0.5f).r, 0.6f);
    for (const char* holder :
         {"UltraRP-GlobalShadowProjectorManager", "UltraRP-GlobalReflectionManager", "UltraRP-WarFogManager"})
        EXPECT_LT(SceneObject::Find(holder)->GetComponent<Camera>()->depth, 0) << holder;
}

// The passes place their hidden cameras below the lowest camera of each pipeline. A lowest camera whose depth was no
// number, of the main pipeline or of a light one, gave them no number either, and they drew among the pipelines'
// cameras, after some of them.
TEST_F(ScenePassesTest, HiddenCamerasStayBelowALowestCameraWhoseDepthIsNoNumber) {
    constexpr float Unset = std::numeric_limits<float>::quiet_NaN();
    for (const bool isLight : {false, true}) {
        SCOPED_TRACE(isLight ? "light pipeline" : "main pipeline");
        const Ref<Camera> side = MakeCamera("Side");
        side->depth = isLight ? Unset : 5;
        side->sceneObject()->AddComponent<UltraCameraData>();
        side->setTargetTexture(New<RenderTexture>(16, 8, 16));
        const Ref<UltraRenderPipelineLightWeight> light =
            side->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
        const Ref<Camera> main = StartOnCamera();
        main->depth = isLight ? 0 : Unset;
        light->ultraRendererProfile = profile;
        const Ref<Camera> over = MakePipelineCamera("Over", 1, Color::black());
        over->clearFlags = CameraClearFlags::Depth;
        MakeShadowLight();
        ShadowSetting::Settings settings = profile->shadowSetting->settings();
        settings.shadowMode = UltraShadowMode::CastShadow;
        profile->shadowSetting->setSettings(settings);
        profile->shadowSetting->setEnabled(true);
        FogSetting::Settings fog;
        fog.fogMode = UltraFogMode::WarFog;
        profile->fogSetting->setSettings(fog);
        profile->fogSetting->setEnabled(true);
        profile->reflectionSetting->setEnabled(true);
        Frame(2);
        for (const char* holder :
             {"UltraRP-GlobalShadowProjectorManager", "UltraRP-GlobalReflectionManager", "UltraRP-WarFogManager"})
            EXPECT_LT(SceneObject::Find(holder)->GetComponent<Camera>()->depth, 0) << holder;
        for (const Ref<Camera>& camera : {side, main, over})
            DestroyImmediate(camera->sceneObject());
        Frame();
    }
}

TEST_F(ScenePassesTest, ADestroyedShadowLightDropsItsCapture) {
    StartOnCamera();
    const Ref<Light> light = MakeShadowLight();
    // A second light keeps the floor lit once the shadow light is gone.
    MakeShadowLight()->sceneObject()->setName("Sun");
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    profile->shadowSetting->setEnabled(true);
    profile->shadowSetting->SetShadowMode(UltraShadowMode::Mix);
    Frame();
    ShadowRenderer::Instance()->CacheShadowMap(light);
    DestroyImmediate(light->sceneObject());
    EXPECT_TRUE(Shows(Frame(3), {0.5f, 0.5f}, Color::white()));
    EXPECT_FALSE(ShadowRenderer::Instance()->isCapturePending());
}

// Without the shadow shader a capture cannot be baked: it ends, as one without float targets does, and the light is put
// back the frame after, rather than staying captured and asking for the bake again every frame.
TEST_F(ScenePassesTest, ACaptureWithoutTheShadowShaderEndsAndPutsTheLightBack) {
    StartOnCamera();
    const Ref<Light> light = MakeShadowLight();
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    profile->shadowSetting->setEnabled(true);
    profile->shadowSetting->SetShadowMode(UltraShadowMode::Mix);
    ShaderUtils::SetShaderFind([](const std::string& name) {
        return name == UltraRuntimeUtilities::shadowShaderName ? nullptr : Shader::Find(name);
    });
    const LogCapture log;
    Frame();
    ShadowRenderer::Instance()->CacheShadowMap(light);
    Frame(3);
    EXPECT_GE(log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_Shadow)"), 1);
    EXPECT_FALSE(ShadowRenderer::Instance()->isCapturePending());
    EXPECT_EQ(light->shadowStrength, 1);
    EXPECT_EQ(light->shadows, LightShadows::None);
    EXPECT_TRUE(light->commandBuffers.entries().empty());
}

// The map covers the shared target, which keeps each side between 1 and the largest texture, whatever the scale.
TEST_F(ScenePassesTest, AnyRenderScaleStillMakesAScreenSpaceMap) {
    StartOnCamera();
    volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
    profile->shadowSetting->setEnabled(true);
    profile->shadowSetting->SetShadowMode(UltraShadowMode::CacheScreenSpaceShadow);
    struct Case {
        float scale;
        int width, height;
    };
    // On a screen one line high, so that the widest target stays small.
    Screen::SetSize(64, 1);
    for (const Case& c : {Case{0.001f, 1, 1}, Case{200, Texture::MaxSize, 200}, Case{0.5f, 32, 1}}) {
        SCOPED_TRACE(c.scale);
        volume->renderScale = c.scale;
        const LogCapture log;
        Frame(2);
        EXPECT_TRUE(log.lines().empty());
        const Ref<RenderTexture> map = ShadowRenderer::Instance()->screenSpaceShadowMap();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->width(), c.width);
        EXPECT_EQ(map->height(), c.height);
        EXPECT_EQ(map->width(), SharedTarget()->colorHandle->width());
    }
}

TEST_F(ScenePassesTest, MirrorShowsTheObjectAboveIt) {
    const Ref<Camera> camera = StartOnPerspectiveCamera({0, 2, -6});
    MakeShadowLight();
    // A grey floor that mirrors, lying flat, and a green square standing on it.
    const Ref<MeshRenderer> floor = MakeToonSquare({0, 0, 0}, 20, {0.2f, 0.2f, 0.2f});
    floor->transform()->setEulerAngles({90, 0, 0});
    // The mirror is the plane through an object's position across its up axis.
    SceneObject::Create("reflectionplane");
    const Ref<MeshRenderer> standing = MakeToonSquare({0, 1, 0}, 1, Color::green());
    standing->sceneObject()->setLayer(4);
    floor->sceneObject()->setLayer(3);
    camera->cullingMask = (1 << 3) | (1 << 4);

    ReflectionSetting::Settings settings;
    settings.reflectionLayerMask = 1 << 4;
    profile->reflectionSetting->setSettings(settings);
    const Ref<Texture2D> plain = Frame(2);
    profile->reflectionSetting->setEnabled(true);
    const Ref<Texture2D> mirrored = Frame(3);
    // The standing square's mirror image lies below the floor's edge with it, where the floor alone was grey.
    const Vector3 below = camera->WorldToViewportPoint({0, -0.5f, 0});
    const Color was = plain->GetPixel(int(below.x * 64), int(below.y * 32));
    const Color now = mirrored->GetPixel(int(below.x * 64), int(below.y * 32));
    EXPECT_GT(now.g - was.g, 0.2f) << was.ToString("F2") << " " << now.ToString("F2");
    EXPECT_LT(std::abs(now.r - was.r), 0.15f);
    // Beside it the floor mirrors the grey clear colour only.
    const Vector3 aside = camera->WorldToViewportPoint({3, 0, 2});
    EXPECT_LT(mirrored->GetPixel(int(aside.x * 64), int(aside.y * 32)).g, 0.5f);
}

// The reflection blurs its picture by its own radius, whatever the other users of the blur sheet left in its block.
TEST_F(ScenePassesTest, TheReflectionBlursByItsOwnRadiusBesideTheOtherBlurs) {
    const Ref<Camera> camera = StartOnPerspectiveCamera({0, 2, -6});
    MakeShadowLight();
    SceneObject::Create("reflectionplane");
    MakeToonSquare({0, 1, 0}, 1, Color::green())->sceneObject()->setLayer(4);
    camera->cullingMask = 1 << 3;
    ReflectionSetting::Settings settings;
    settings.reflectionLayerMask = 1 << 4;
    settings.reflectionQuality = CameraTextureQulity::Height;
    profile->reflectionSetting->setSettings(settings);
    profile->reflectionSetting->setEnabled(true);
    // A full-screen blur that the picture does not mix in, at the widest radius.
    const Ref<PostEffectVolume> post = SceneObject::Create("Blur")->AddComponent<PostEffectVolume>();
    post->isGlobal = true;
    Blur& blur = static_cast<Blur&>(*post->profile()->AddSettings("Blur"));
    blur.intensity.Override(0.05f);
    blur.radius.Override(2);
    const auto edge = [&] {
        // A resize makes the reflection's target and its blur again.
        Screen::SetSize(Screen::width() == 64 ? 48 : 64, 32);
        StepFrames(2);
        const Ref<Texture2D> picture = Graphics::Capture(ReflectionRenderer::Instance()->reflectionTexture());
        // Texels of the blurred edge, and of the square's middle.
        int blended = 0, green = 0;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x) {
                const float g = picture->GetPixel(x, y).g;
                blended += g > 0.55f && g < 0.9f;
                green += g >= 0.9f;
            }
        return std::pair(blended, green);
    };
    pipeline->postEffectWeight = 0;
    const auto alone = edge();
    ASSERT_GT(alone.first, 0);
    // The post-effect blur leaves its radius in the sheet every frame, and the projector shadow's blur its own.
    pipeline->postEffectWeight = 1;
    edge();
    EXPECT_EQ(edge(), alone);
    ShadowSetting::Settings shadow = profile->shadowSetting->settings();
    shadow.shadowMode = UltraShadowMode::CastShadow;
    shadow.shadowQuality = CameraTextureQulity::Height;
    profile->shadowSetting->setSettings(shadow);
    profile->shadowSetting->setEnabled(true);
    pipeline->postEffectWeight = 0;
    edge();
    EXPECT_EQ(edge(), alone);
}

TEST_F(ScenePassesTest, AReflectionCameraDestroyedWithItsHolderIsMadeAgain) {
    StartOnCamera();
    profile->reflectionSetting->setEnabled(true);
    Frame();
    DestroyImmediate(SceneObject::Find("UltraRP-GlobalReflectionManager"));
    Frame();
    ASSERT_TRUE(ReflectionRenderer::Instance()->reflectionCamera());
    EXPECT_TRUE(ReflectionRenderer::Instance()->reflectionTexture());
}

TEST_F(ScenePassesTest, WithoutTheBlurShaderTheReflectionTheFogAndTheShadowWaitForIt) {
    struct Case {
        std::string_view name;
        int texture;
        Ref<UltraRendererSetting> (*enable)(const Ref<UltraRendererProfile>& profile);
        Ref<RenderTexture> (*made)();
    };
    const Case cases[] = {
        {"reflection", LumoUniforms::_Lumo_Reflection_Tex,
         [](const Ref<UltraRendererProfile>& profile) -> Ref<UltraRendererSetting> {
             return profile->reflectionSetting;
         },
         [] { return ReflectionRenderer::Instance()->reflectionTexture(); }},
        {"fog", LumoUniforms::_Lumo_WarFog_Tex,
         [](const Ref<UltraRendererProfile>& profile) -> Ref<UltraRendererSetting> {
             FogSetting::Settings settings;
             settings.fogMode = UltraFogMode::WarFog;
             profile->fogSetting->setSettings(settings);
             return profile->fogSetting;
         },
         [] { return FogRenderer::Instance()->warFogTexture(); }},
        // The projector blurs its texture at the highest quality only.
        {"shadow", LumoUniforms::_Lumo_Shadow_Tex,
         [](const Ref<UltraRendererProfile>& profile) -> Ref<UltraRendererSetting> {
             ShadowSetting::Settings settings;
             settings.shadowMode = UltraShadowMode::CastShadow;
             settings.shadowQuality = CameraTextureQulity::Height;
             profile->shadowSetting->setSettings(settings);
             return profile->shadowSetting;
         },
         [] { return ShadowRenderer::Instance()->projectorCamera()->targetTexture(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each pipeline has its own sheets, so the look-up of the shader comes again.
        const Ref<Camera> camera = StartOnCamera();
        test.enable(profile)->setEnabled(true);
        ShaderUtils::SetShaderFind([](const std::string& name) {
            return name == UltraRuntimeUtilities::blurShaderName ? nullptr : Shader::Find(name);
        });
        {
            const LogCapture log;
            Frame();
            EXPECT_EQ(log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_Blur)"), 1);
        }
        ShaderUtils::SetShaderFind({});
        Frame();
        ASSERT_TRUE(test.made());
        EXPECT_EQ(Shader::GetGlobalTexture(test.texture), test.made());
        DestroyImmediate(camera->sceneObject());
    }
}

// Each time a pass makes its camera's texture again, or is switched off, the old one goes back to the pool.
TEST_F(ScenePassesTest, ThePassesCameraTexturesGoBackToThePoolWhenMadeAgainOrSwitchedOff) {
    struct Case {
        std::string_view name;
        Ref<UltraRendererSetting> (*enable)(const Ref<UltraRendererProfile>& profile, bool other);
    };
    const Case cases[] = {
        {"reflection",
         [](const Ref<UltraRendererProfile>& profile, bool other) -> Ref<UltraRendererSetting> {
             ReflectionSetting::Settings settings;
             settings.reflectionQuality = other ? CameraTextureQulity::Low : CameraTextureQulity::Height;
             profile->reflectionSetting->setSettings(settings);
             return profile->reflectionSetting;
         }},
        {"war fog",
         [](const Ref<UltraRendererProfile>& profile, bool other) -> Ref<UltraRendererSetting> {
             FogSetting::Settings settings;
             settings.fogMode = UltraFogMode::WarFog;
             settings.warFogAspect = other ? 2.0f : 1.0f;
             profile->fogSetting->setSettings(settings);
             return profile->fogSetting;
         }},
        {"shadow projector",
         [](const Ref<UltraRendererProfile>& profile, bool other) -> Ref<UltraRendererSetting> {
             ShadowSetting::Settings settings;
             settings.shadowMode = UltraShadowMode::CastShadow;
             settings.shadowQuality = other ? CameraTextureQulity::Low : CameraTextureQulity::Middle;
             profile->shadowSetting->setSettings(settings);
             return profile->shadowSetting;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Ref<Camera> camera = StartOnCamera();
        Frame();
        const int before = RenderTexture::temporariesOnLoan();
        const Ref<UltraRendererSetting> setting = test.enable(profile, false);
        setting->setEnabled(true);
        Frame();
        const int on = RenderTexture::temporariesOnLoan();
        EXPECT_GT(on, before);
        for (int round = 0; round < 3; ++round) {
            test.enable(profile, round % 2 == 0);
            Frame();
            EXPECT_EQ(RenderTexture::temporariesOnLoan(), on) << "made again, round " << round;
            Screen::SetSize(round % 2 == 0 ? 48 : 64, 32);
            Frame();
            EXPECT_EQ(RenderTexture::temporariesOnLoan(), on) << "new screen size, round " << round;
            setting->setEnabled(false);
            Frame();
            EXPECT_EQ(RenderTexture::temporariesOnLoan(), before) << "switched off, round " << round;
            setting->setEnabled(true);
            Frame();
        }
        DestroyImmediate(camera->sceneObject());
        Screen::SetSize(64, 32);
    }
}

// The screen may change size in a frame that renders no camera, whose flag of the change then reaches no pass: the
// textures that follow the render size are made again at the new size all the same once a camera renders.
TEST_F(ScenePassesTest, TexturesOfTheRenderSizeFollowAResizeMadeWhileNoCameraRendered) {
    struct Case {
        std::string_view name;
        void (*leave)(const Ref<Camera>& camera, bool away);
    };
    const Case cases[] = {
        {"camera switched off", [](const Ref<Camera>& camera, bool away) { camera->setEnabled(!away); }},
        {"camera out of the pipeline",
         [](const Ref<Camera>& camera, bool away) {
             camera->sceneObject()->GetComponent<UltraCameraData>()->overrideInUltraRP = !away;
         }},
    };
    const auto widths = [] {
        const Ref<Camera>& projector = ShadowRenderer::Instance()->projectorCamera();
        return std::vector<int>{ReflectionRenderer::Instance()->reflectionTexture()->width(),
                                projector->targetTexture()->width(),
                                VFXManager::Instance()->distortionTexture()->width()};
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Ref<Camera> camera = StartOnCamera();
        volume->visualEffect = true;
        profile->reflectionSetting->setEnabled(true);
        ShadowSetting::Settings shadow;
        shadow.shadowMode = UltraShadowMode::CastShadow;
        profile->shadowSetting->setSettings(shadow);
        profile->shadowSetting->setEnabled(true);
        Frame(2);
        // Each at half the render size.
        EXPECT_EQ(widths(), std::vector<int>(3, 32));
        test.leave(camera, true);
        Screen::SetSize(40, 20);
        Frame();
        test.leave(camera, false);
        Frame();
        EXPECT_EQ(widths(), std::vector<int>(3, 20));
        DestroyImmediate(camera->sceneObject());
        Screen::SetSize(64, 32);
    }
}

// A pass whose shader is missing from the install is logged each frame and left out; the picture is still drawn.
TEST_F(ScenePassesTest, APassWithoutItsShaderLeavesTheRestOfTheFrame) {
    struct Case {
        std::string_view shader;
        Ref<UltraRendererSetting> (*enable)(const Ref<UltraRendererProfile>& profile);
    };
    const Case cases[] = {
        {UltraRuntimeUtilities::blurShaderName,
         [](const Ref<UltraRendererProfile>& profile) -> Ref<UltraRendererSetting> {
             return profile->opaqueBlurSetting;
         }},
        {UltraRuntimeUtilities::extraDrawShaderName,
         [](const Ref<UltraRendererProfile>& profile) -> Ref<UltraRendererSetting> {
             return profile->drawOutlineSetting;
         }},
        {UltraRuntimeUtilities::calibrationShaderName,
         [](const Ref<UltraRendererProfile>& profile) -> Ref<UltraRendererSetting> {
             return profile->photoGraphySetting;
         }},
        {UltraRuntimeUtilities::lightCullingShaderName, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shader);
        // Each pipeline has its own sheets, so the look-up of the shader comes again.
        const Ref<Camera> camera = StartOnCamera(Color::blue());
        const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 1, Color::red());
        const Ref<Light> light = SceneObject::Create("Point")->AddComponent<Light>();
        if (test.enable)
            test.enable(profile)->setEnabled(true);
        else
            volume->mutilLight = true;
        DrawOutlineRenderer::Instance()->OutlineRegister(square->sceneObject());
        const std::string shader(test.shader);
        ShaderUtils::SetShaderFind(
            [shader](const std::string& name) { return name == shader ? nullptr : Shader::Find(name); });
        {
            const LogCapture log;
            const Ref<Texture2D> picture = Frame();
            EXPECT_EQ(log.Count(Format("Invalid shader ({0})", shader)), 1);
            EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
            EXPECT_TRUE(Shows(picture, {0.875f, 0.125f}, Color::blue()));
        }
        ShaderUtils::SetShaderFind({});
        DrawOutlineRenderer::Instance()->OutlineDeregister(square->sceneObject());
        volume->mutilLight = false;
        DestroyImmediate(light->sceneObject());
        DestroyImmediate(square->sceneObject());
        DestroyImmediate(camera->sceneObject());
    }
}

// A mirror through the camera's eye, lying flat or across the view, gives no near plane, and its oblique projection is
// not finite; as each frame builds on the last, that would spoil every later one.
TEST_F(ScenePassesTest, AMirrorThroughTheEyeSpoilsNoLaterFrame) {
    StartOnPerspectiveCamera({0, 0, -5});
    const Ref<Transform> mirror = SceneObject::Create("reflectionplane")->transform();
    profile->reflectionSetting->setEnabled(true);
    const auto isFinite = [] {
        const Matrix4x4 m = ReflectionRenderer::Instance()->reflectionCamera()->projectionMatrix();
        for (int i = 0; i < 16; ++i)
            if (!std::isfinite(m.Get(i / 4, i % 4)))
                return false;
        return true;
    };
    mirror->setPosition({0, 0, -5});
    for (const Vector3 angles : {Vector3(0, 0, 0), Vector3(90, 0, 0)}) {
        mirror->setEulerAngles(angles);
        Frame();
        EXPECT_TRUE(isFinite()) << angles.ToString();
    }
    mirror->setPosition({0, -1, 0});
    mirror->setEulerAngles({0, 0, 0});
    Frame(2);
    EXPECT_TRUE(isFinite());
}

TEST_F(ScenePassesTest, ReflectMatrixMirrorsThroughAFlatPlane) {
    const Matrix4x4 m = ReflectionRenderer::GetReflectMatrix({0, 1, 0, -2});
    EXPECT_TRUE(Vector3::Distance(m.MultiplyPoint3x4({1, 5, 3}), {1, -1, 3}) < 1e-5f);
}

class FogTest : public ScenePassesTest {
protected:
    /// War fog over the whole view, with the fog camera looking along the main camera's view.
    FogSetting::Settings WarFog(bool markMode) {
        FogSetting::Settings settings;
        settings.fogMode = UltraFogMode::WarFog;
        settings.fogColor = {0, 0, 1, 1};
        settings.warFogMarkMode = markMode;
        settings.warFogPostion = {0, 0, -10};
        settings.warFogAspect = 2;
        settings.warFogOrthographicSize = 1;
        // Nothing of the scene opens the fog; only reveals do.
        settings.warFogLayerMask = 1 << 7;
        profile->fogSetting->setSettings(settings);
        profile->fogSetting->setEnabled(true);
        return settings;
    }

    static Ref<Transform> Place(Vector3 position) {
        const Ref<Transform> place = SceneObject::Create("Reveal")->transform();
        place->setPosition(position);
        place->setLocalScale({0.8f, 0.8f, 1});
        return place;
    }
};

TEST_F(FogTest, MarkModeRevealsAccumulate) {
    StartOnCamera();
    MakeShadowLight();
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    WarFog(true);
    const Ref<Texture2D> fogged = Frame(2);
    EXPECT_TRUE(Shows(fogged, {0.25f, 0.5f}, Color::blue(), 0.1f));

    FogRenderer& fog = *FogRenderer::Instance();
    fog.PrepareWarFogInstanceDraw(Place({-1, 0, 0}));
    fog.ExcuteWarFogInstanceDraw(Mesh::quad());
    Frame(2);
    fog.PrepareWarFogInstanceDraw(Place({1, 0, 0}));
    fog.ExcuteWarFogInstanceDraw(Mesh::quad());
    const Ref<Texture2D> picture = Frame(3);
    // Both reveals stay open; between and around them the fog stays.
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::white(), 0.15f));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white(), 0.15f));
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::blue(), 0.15f));
    EXPECT_TRUE(Shows(picture, {0.25f, 0.95f}, Color::blue(), 0.15f));
}

TEST_F(FogTest, WithoutMarkModeOnlyTheLatestRevealShowsAndPlacesWaitForNoRequest) {
    StartOnCamera();
    MakeShadowLight();
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    WarFog(false);
    Frame(2);
    FogRenderer& fog = *FogRenderer::Instance();
    fog.PrepareWarFogInstanceDraw(Place({-1, 0, 0}));
    fog.ExcuteWarFogInstanceDraw(Mesh::quad());
    EXPECT_TRUE(Shows(Frame(1), {0.25f, 0.5f}, Color::white(), 0.15f));
    // The fog camera clears, and the request has been drawn.
    EXPECT_TRUE(Shows(Frame(1), {0.25f, 0.5f}, Color::blue(), 0.15f));
    // Places with no request are dropped at the next update.
    fog.PrepareWarFogInstanceDraw(std::vector<Ref<Transform>>{Place({1, 0, 0}), nullptr});
    Frame(1);
    EXPECT_EQ(fog.queuedPlacements(), 0u);
}

TEST_F(FogTest, DefaultFogPublishesTheFixedCameraPosition) {
    StartOnCamera();
    FogSetting::Settings settings;
    settings.fogMode = UltraFogMode::Default;
    settings.fogCamerPostion = {1, 2, 3};
    settings.useFixedFogCamera = true;
    profile->fogSetting->setSettings(settings);
    profile->fogSetting->setEnabled(true);
    Frame();
    EXPECT_EQ(Shader::GetGlobalVector(LumoUniforms::_Lumo_CustomCameraPosition), Vector4(1, 2, 3, 1));
    EXPECT_FALSE(FogRenderer::Instance()->warFogCamera());
    // Switching the pass off clears it.
    profile->fogSetting->setEnabled(false);
    Frame();
    EXPECT_EQ(Shader::GetGlobalVector(LumoUniforms::_Lumo_CustomCameraPosition), Vector4());
}

// Outside the war fog, or without the reveal shader, nothing draws the places that scripts queue each frame; they go at
// each update, as after an update of the war fog that draws nothing, instead of piling up.
TEST_F(FogTest, PlacementsThatNothingDrawsDoNotPileUp) {
    StartOnCamera();
    const Ref<Transform> eye = SceneObject::Create("Eye")->transform();
    struct Case {
        UltraFogMode mode;
        bool hasRevealShader;
    };
    for (const Case& c :
         {Case{UltraFogMode::None, true}, Case{UltraFogMode::Default, true}, Case{UltraFogMode::WarFog, false}}) {
        SCOPED_TRACE(int(c.mode));
        FogSetting::Settings settings;
        settings.fogMode = c.mode;
        profile->fogSetting->setSettings(settings);
        profile->fogSetting->setEnabled(true);
        ShaderUtils::SetShaderFind([&](const std::string& name) {
            return !c.hasRevealShader && name == UltraRuntimeUtilities::warFogEyeShaderName ? nullptr
                                                                                            : Shader::Find(name);
        });
        const LogCapture log;
        for (int frame = 0; frame < 3; ++frame) {
            FogRenderer::Instance()->PrepareWarFogInstanceDraw(eye);
            FogRenderer::Instance()->ExcuteWarFogInstanceDraw(Mesh::quad());
            Frame();
        }
        EXPECT_EQ(FogRenderer::Instance()->queuedPlacements(), 0);
        EXPECT_EQ(log.Count("Invalid shader"), c.hasRevealShader ? 0 : 3);
    }
}

// Nor do they pile up while no update of the pass takes them, as scripts may queue places every frame in scenes
// without fog or while no camera renders into the pipeline, nor while updates draw them, as each drawing update keeps
// its places for the next one.
TEST_F(FogTest, PlacementsQueuedEveryFrameDoNotPileUp) {
    const Ref<Camera> camera = StartOnCamera();
    const Ref<UltraCameraData> data = camera->sceneObject()->GetComponent<UltraCameraData>();
    const Ref<Transform> eye = SceneObject::Create("Eye")->transform();
    WarFog(false);
    struct Case {
        const char* name;
        bool request;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"pass switched off", false, [&](bool off) { profile->fogSetting->setEnabled(!off); }},
        {"no camera in the pipeline", false, [&](bool off) { data->overrideInUltraRP = !off; }},
        {"pipeline switched off", false, [&](bool off) { pipeline->setEnabled(!off); }},
        {"drawn every frame", true, [](bool) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame();
        c.set(true);
        for (int frame = 0; frame < 50; ++frame) {
            FogRenderer::Instance()->PrepareWarFogInstanceDraw(eye);
            if (c.request)
                FogRenderer::Instance()->ExcuteWarFogInstanceDraw(Mesh::quad());
            Frame();
        }
        EXPECT_LE(FogRenderer::Instance()->queuedPlacements(), 2u);
        c.set(false);
        // Places and a request that arrive together still draw at the next update.
        FogRenderer::Instance()->PrepareWarFogInstanceDraw(eye);
        FogRenderer::Instance()->ExcuteWarFogInstanceDraw(Mesh::quad());
        Frame();
        EXPECT_GE(FogRenderer::Instance()->queuedPlacements(), 1u);
        EXPECT_LE(FogRenderer::Instance()->queuedPlacements(), 2u);
        Frame();
        EXPECT_EQ(FogRenderer::Instance()->queuedPlacements(), 0u);
    }
}

TEST_F(FogTest, TargetSizeFollowsSquareSizeAndAspect) {
    StartOnCamera();
    FogSetting::Settings settings = WarFog(false);
    settings.warFogSquareSize = CameraTextureSquareSize::Medium;
    settings.warFogAspect = 1.5f;
    profile->fogSetting->setSettings(settings);
    Frame();
    const Ref<RenderTexture> target = FogRenderer::Instance()->warFogTarget()->GetRenderTexture();
    EXPECT_EQ(target->width(), 576);
    EXPECT_EQ(target->height(), 384);
    // An aspect that is not a number, as a script may write, gives the narrowest target.
    settings.warFogAspect = std::numeric_limits<float>::quiet_NaN();
    profile->fogSetting->setSettings(settings);
    Frame();
    EXPECT_EQ(FogRenderer::Instance()->warFogTarget()->GetRenderTexture()->width(), 1);
}

TEST_F(FogTest, AFogCameraDestroyedWithItsSceneIsMadeAgain) {
    StartOnCamera();
    MakeShadowLight();
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    WarFog(true);
    Frame(2);
    DestroyImmediate(SceneObject::Find("UltraRP-WarFogManager"));
    Frame(2);
    ASSERT_TRUE(FogRenderer::Instance()->warFogCamera());
    FogRenderer::Instance()->PrepareWarFogInstanceDraw(Place({-1, 0, 0}));
    FogRenderer::Instance()->ExcuteWarFogInstanceDraw(Mesh::quad());
    const Ref<Texture2D> picture = Frame(3);
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::white(), 0.15f));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue(), 0.15f));
}

// A light pipeline that shares the profile updates the fog after the main one in the same frame; the reveal that the
// first update recorded must still reach the fog camera's render.
TEST_F(FogTest, ARevealDrawsWhenTwoPipelinesUpdateTheFogInOneFrame) {
    StartOnCamera();
    MakeShadowLight();
    MakeToonSquare({0, 0, 0}, 4, Color::white());
    WarFog(true);
    const Ref<Camera> side = MakeCamera("Side");
    side->sceneObject()->AddComponent<UltraCameraData>();
    side->setTargetTexture(New<RenderTexture>(16, 8, 16));
    side->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>()->ultraRendererProfile = profile;
    Frame(2);
    FogRenderer::Instance()->PrepareWarFogInstanceDraw(Place({-1, 0, 0}));
    FogRenderer::Instance()->ExcuteWarFogInstanceDraw(Mesh::quad());
    const Ref<Texture2D> picture = Frame(3);
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::white(), 0.15f));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue(), 0.15f));
}

TEST_F(ScenePassesTest, ThirtyTwoPointLightsLightTheFloor) {
    StartOnCamera();
    volume->mutilLight = true;
    MakeToonSquare({0, 0, 0}, 4, {0.5f, 0.5f, 0.5f})->sharedMaterial()->SetColor("_ShadeColor", Color::black());
    // 40 lights: only the first 32 count. Red ones over the left half, then green ones that are never taken.
    for (int i = 0; i < 40; ++i) {
        MakePointLight({i < 32 ? -2 + 2.0f * float(i % 8) / 16 : 1.5f, 0, -0.5f},
                       i < 32 ? Color::red() : Color::green())
            ->intensity = 0.1f;
    }
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_EQ(MutilLightsManager::Instance()->lightCount(), 32);
    EXPECT_TRUE(Shader::IsKeywordEnabled("Lumo_MUTIL_LIGHT"));
    EXPECT_GT(picture->GetPixel(12, 16).r, 0.3f);
    EXPECT_LT(picture->GetPixel(12, 16).g, 0.05f);
    // Far from them only the tails of the red lights' falloff remain.
    EXPECT_LT(picture->GetPixel(56, 16).g, 0.02f);
    EXPECT_LT(picture->GetPixel(56, 16).r, 0.1f);

    volume->mutilLight = false;
    Frame();
    EXPECT_FALSE(Shader::IsKeywordEnabled("Lumo_MUTIL_LIGHT"));
}

TEST_F(ScenePassesTest, WithoutTheCullingShaderTheLightsStayOff) {
    StartOnCamera();
    volume->mutilLight = true;
    SceneObject::Create("Point")->AddComponent<Light>();
    // Keywords are global, and an earlier test of the same process may have left this one on.
    Shader::DisableKeyword("Lumo_MUTIL_LIGHT");
    ShaderUtils::SetShaderFind([](const std::string& name) {
        return name == UltraRuntimeUtilities::lightCullingShaderName ? nullptr : Shader::Find(name);
    });
    {
        const LogCapture log;
        Frame();
        EXPECT_EQ(log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_LightCulling)"), 1);
    }
    EXPECT_FALSE(Shader::IsKeywordEnabled("Lumo_MUTIL_LIGHT"));
    ShaderUtils::SetShaderFind({});
    Frame();
    EXPECT_TRUE(Shader::IsKeywordEnabled("Lumo_MUTIL_LIGHT"));
}

TEST_F(ScenePassesTest, AttenuationOnDesktopAndMobile) {
    StartOnCamera();
    volume->mutilLight = true;
    const Ref<Light> light = SceneObject::Create("Point")->AddComponent<Light>();
    for (const bool mobile : {false, true}) {
        Settings::Set("graphics.mobilePlatform", Json(mobile));
        Frame();
        const Vector4 attenuation = MutilLightsManager::Instance()->attenuations()[0];
        EXPECT_NEAR(attenuation.x, mobile ? -1 / 36.0f : 1 / 100.0f, 1e-5f);
        EXPECT_NEAR(attenuation.y, 2.7778f, 1e-4f);
    }
    Settings::Set("graphics.mobilePlatform", Json(false));
    // Baked lights, dark ones and those of other layers are left out.
    light->lightmapBakeType = LightmapBakeType::Baked;
    Frame();
    EXPECT_EQ(MutilLightsManager::Instance()->lightCount(), 0);
    EXPECT_FALSE(Shader::IsKeywordEnabled("Lumo_MUTIL_LIGHT"));
}

// The tile target has one texel for 8 by 8 pixels, which for a screen reported very long or very thin is still more
// than a texture can hold.
TEST_F(ScenePassesTest, PointLightsLightALongThinScreen) {
    StartOnCamera();
    volume->mutilLight = true;
    MakeToonSquare({0, 0, 0}, 4, {0.5f, 0.5f, 0.5f})->sharedMaterial()->SetColor("_ShadeColor", Color::black());
    const Ref<Light> light = MakePointLight({0, 0, -0.5f});
    for (const Vector2 size : {Vector2(1, 100000), Vector2(100000, 1)}) {
        SCOPED_TRACE(testing::Message() << size.x << " by " << size.y);
        Screen::SetSize(int(size.x), int(size.y));
        const auto middle = [](const Ref<Texture2D>& picture) {
            return picture->GetPixel(picture->width() / 2, picture->height() / 2).r;
        };
        light->setEnabled(true);
        const float lit = middle(Frame(2));
        EXPECT_TRUE(Shader::IsKeywordEnabled("Lumo_MUTIL_LIGHT"));
        light->setEnabled(false);
        EXPECT_GT(lit, middle(Frame()) + 0.05f);
    }
}

// The forward shaders walk all 32 entries: a light taken in one frame and then gone, switched off or given numbers
// with no falloff must neither keep lighting its side nor spoil the light of the others.
TEST_F(ScenePassesTest, ALightGoneOrWithoutFalloffLightsNothing) {
    StartOnCamera();
    volume->mutilLight = true;
    MakeToonSquare({0, 0, 0}, 4, {0.5f, 0.5f, 0.5f})->sharedMaterial()->SetColor("_ShadeColor", Color::black());
    const auto point = [](float x, Color color) { return MakePointLight({x, 0, -0.5f}, color); };
    const Ref<Light> red = point(-1.5f, Color::red());
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Light&)> change;
    };
    for (const Case& test : {Case{"destroyed", [](Light& light) { DestroyImmediate(light.sceneObject()); }},
                             Case{"disabled", [](Light& light) { light.setEnabled(false); }},
                             Case{"range 0", [](Light& light) { light.range = 0; }},
                             Case{"range NaN", [&](Light& light) { light.range = nan; }},
                             Case{"range 1e30", [](Light& light) { light.range = 1e30f; }},
                             Case{"range infinite", [&](Light& light) { light.range = infinity; }},
                             Case{"intensity infinite", [&](Light& light) { light.intensity = infinity; }},
                             Case{"colour overflowing",
                                  [](Light& light) {
                                      light.color = Color(0, 2, 0, 1);
                                      light.intensity = 3e38f;
                                  }},
                             Case{"colour NaN", [&](Light& light) { light.color = Color(nan, 1, 0, 1); }}}) {
        const Ref<Light> green = point(1.5f, Color::green());
        EXPECT_GT(Frame(2)->GetPixel(56, 16).g, 0.15f) << test.name;
        test.change(*green);
        const Ref<Texture2D> picture = Frame();
        EXPECT_EQ(MutilLightsManager::Instance()->lightCount(), 1) << test.name;
        EXPECT_GT(picture->GetPixel(6, 16).r, 0.2f) << test.name;
        EXPECT_LT(picture->GetPixel(56, 16).g, 0.05f) << test.name;
        if (green)
            DestroyImmediate(green->sceneObject());
    }
}

TEST_F(ScenePassesTest, OutlineDrawsRegisteredObjectsInItsColourUntilDeregistered) {
    StartOnCamera(Color::blue());
    const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 1, Color::red());
    MakeSquare({1, 0, 0}, 1, Color::red());
    DrawOutlineSetting::Settings settings;
    settings.extraDrawColor = Color::green();
    profile->drawOutlineSetting->setSettings(settings);
    profile->drawOutlineSetting->setEnabled(true);
    DrawOutlineRenderer& outline = *DrawOutlineRenderer::Instance();
    outline.OutlineRegister(square->sceneObject());
    EXPECT_THROW(outline.OutlineRegister(square->sceneObject()), ArgumentError);
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::green()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::blue()));

    outline.OutlineDeregister(square->sceneObject());
    EXPECT_TRUE(Shows(Frame(), {0.25f, 0.5f}, Color::red()));

    // A destroyed object can still be taken out, and switching the pass off forgets everything.
    const Ref<SceneObject> object = square->sceneObject();
    outline.OutlineRegister(object);
    DestroyImmediate(object);
    Frame();
    outline.OutlineDeregister(object);
    EXPECT_EQ(outline.registeredCount(), 0u);
    // Neither it nor none can be registered again, and the error tells the two apart.
    for (const auto& [refused, message] : {std::pair{object, "An outline needs an object that is not destroyed"},
                                           std::pair{Ref<SceneObject>(), "An outline needs an object"}}) {
        try {
            outline.OutlineRegister(refused);
            ADD_FAILURE() << message;
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    EXPECT_EQ(outline.registeredCount(), 0u);
    const Ref<MeshRenderer> other = MakeSquare({0, 0, 0}, 0.5f, Color::red());
    outline.OutlineRegister(other->sceneObject());
    profile->drawOutlineSetting->setEnabled(false);
    Frame();
    EXPECT_EQ(outline.registeredCount(), 0u);
}

TEST_F(ScenePassesTest, OutlineSkipsMaterialsThatWriteNoDepth) {
    StartOnCamera();
    const Ref<MeshRenderer> square = MakeSquare({0, 0, 0}, 1, Color::red());
    const Ref<Material> material = New<Material>(Shader::Find("Hidden/Q5/Lumo-ToonURP/Lumo_ExtraDraw"));
    square->setSharedMaterial(material);
    square->material()->SetFloat("_ZWrite", 0);
    profile->drawOutlineSetting->setEnabled(true);
    Frame();
    DrawOutlineRenderer::Instance()->OutlineRegister(square->sceneObject());
    EXPECT_EQ(DrawOutlineRenderer::Instance()->registeredCount(), 1u);
}

TEST_F(ScenePassesTest, OutlineAndPhotoGridStayBeforeTheLensFlares) {
    const Ref<Camera> camera = StartOnCamera(Color::blue());
    const Ref<MeshRenderer> square = MakeSquare({-1, 0, 0}, 1, Color::red());
    volume->drawLensFlare = true;
    DrawOutlineSetting::Settings settings;
    settings.extraDrawColor = Color::green();
    profile->drawOutlineSetting->setSettings(settings);
    profile->drawOutlineSetting->setEnabled(true);
    profile->photoGraphySetting->setEnabled(true);
    DrawOutlineRenderer::Instance()->OutlineRegister(square->sceneObject());
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::green()));

    // Only what follows the transparent geometry as a whole moves behind the lens flares.
    const Ref<UltraCameraData> data = camera->sceneObject()->GetComponent<UltraCameraData>();
    ASSERT_TRUE(data->drawLensFlare);
    const auto draws = [](const CommandBuffer& buffer) {
        return std::ranges::count_if(buffer.commands(), [](const Command& command) {
            return std::holds_alternative<Commands::DrawRenderer>(command) ||
                   std::holds_alternative<Commands::DrawMesh>(command);
        });
    };
    EXPECT_EQ(draws(*data->legacyCommanderAfterAlpha), 2);
    EXPECT_EQ(draws(*data->legacyCommanderAfterLensFlare), 0);
}

TEST_F(ScenePassesTest, OpaqueBlurPublishesAQuarterSizeBlurAndHandsItsTargetsBack) {
    StartOnCamera(Color::blue());
    MakeSquare({-1, 0, 0}, 2, Color::red());
    profile->opaqueBlurSetting->setEnabled(true);
    struct Case {
        int screenWidth, screenHeight, width, height;
    };
    // A screen wider or taller than a texture gives a quarter of the shared target, which stops at the widest.
    const Case cases[] = {{64, 32, 16, 8}, {20000, 2, 2048, 1}, {3, 40000, 1, 2048}, {64, 32, 16, 8}};
    for (const Case& test : cases) {
        SCOPED_TRACE(Format("{0} by {1}", test.screenWidth, test.screenHeight));
        Screen::SetSize(test.screenWidth, test.screenHeight);
        const LogCapture log;
        Frame(2);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        const Ref<Texture> blurred = Shader::GetGlobalTexture(LumoUniforms::_BlurTex);
        ASSERT_TRUE(blurred);
        EXPECT_EQ(blurred->width(), test.width);
        EXPECT_EQ(blurred->height(), test.height);
        EXPECT_TRUE(pipeline->context()->tempBufferToReleaseNameIDs.empty());
    }
}

TEST_F(ScenePassesTest, PhotoGridDrawsItsLinesAndBand) {
    struct Case {
        int width, height;
        float offset, ratio;
    };
    for (const Case& c :
         {Case{1024, 768, 0, 0.375f}, Case{1920, 1080, 0, 0.5f}, Case{2400, 1080, 0, 0.5f}, Case{1024, 768, 0.6f, 0}})
        EXPECT_NEAR(PhotoGraphyRenderer::FixedAspectRatio(c.width, c.height, c.offset), c.ratio, 1e-4f);

    StartOnCamera(Color::black());
    PhotoGraphySetting::Settings settings;
    settings.horizontalLines = {0.25f};
    settings.verticalLines = {0.5f};
    settings.fixedFactor = 2;
    settings.ratioOffSet = 0.2f;
    profile->photoGraphySetting->setSettings(settings);
    profile->photoGraphySetting->setEnabled(true);
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_GT(picture->GetPixel(32, 20).r, 0.7f);
    EXPECT_GT(picture->GetPixel(10, 8).r, 0.7f);
    EXPECT_LT(picture->GetPixel(10, 20).r, 0.1f);
}

// The point lights' keyword is global, and whichever pipeline recorded last in a frame set it for every camera: a light
// camera without point lights beside a main one with them left the main scene unlit, and the other way round lit it.
TEST_F(ScenePassesTest, EachPipelinesCameraKeepsItsOwnPointLights) {
    StartOnCamera();
    MakeToonSquare({0, 0, 0}, 4, {0.5f, 0.5f, 0.5f})->sharedMaterial()->SetColor("_ShadeColor", Color::black());
    const Ref<Light> light = MakePointLight({0, 0, -0.5f});
    const auto middle = [](const Ref<Texture2D>& picture) {
        return picture->GetPixel(picture->width() / 2, picture->height() / 2).r;
    };
    volume->mutilLight = false;
    const float unlit = middle(Frame(2));
    volume->mutilLight = true;
    const float lit = middle(Frame(2));
    ASSERT_GT(lit, unlit + 0.1f);

    // Made after the main pipeline, so that it records after it.
    const Ref<Camera> side = MakeCamera("Light", Color::black());
    side->sceneObject()->AddComponent<UltraCameraData>();
    const Ref<RenderTexture> own = New<RenderTexture>(64, 32, 16);
    side->setTargetTexture(own);
    const Ref<UltraRenderPipelineLightWeight> sidePipeline =
        side->sceneObject()->AddComponent<UltraRenderPipelineLightWeight>();
    for (const bool mainHasThem : {true, false}) {
        SCOPED_TRACE(mainHasThem);
        volume->mutilLight = mainHasThem;
        sidePipeline->mutilLight = !mainHasThem;
        const Ref<Texture2D> picture = Frame(2);
        EXPECT_NEAR(middle(picture), mainHasThem ? lit : unlit, 0.02f);
        EXPECT_NEAR(middle(Graphics::Capture(own)), mainHasThem ? unlit : lit, 0.02f);
    }
}

} // namespace
} // namespace Vesk
