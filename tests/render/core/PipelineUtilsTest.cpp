/*
 * Tests the pipeline utilities that scripts call: global quality limits, profile loading, volumes,
 * cameras joining and leaving, shadow capture and outlines. Four of the six tests run a Lua script
 * against the bound classes, and the other two call the C++ class directly. Results are read back
 * from the settings and outline singletons, from the live pipeline's context, from the log, or
 * from pixels of a captured frame. A setting has to go through at least one frame before the
 * context or a picture can show it, hence the steps and captures between a change and its check.
 */
#include "platform/graphics/Light.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRenderPipelineUtils.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/ShadowRenderer.h"
#include "support/LogCapture.h"
#include "support/Script.h"

namespace Vesk {
namespace {

using namespace Testing;

class PipelineUtilsTest : public RenderFixture {
protected:
    PipelineUtilsTest() {
        // The base fixture is constructed before this body runs, so its volume already exists and
        // scripts adjust the same one that the C++ tests do.
        script.Set("volume", Any(volume));
        // The script passes the number of frames to run and gets the picture back, so it can check
        // pixels between two of its own steps.
        script.Set("capture", Delegate<Ref<Texture2D>(int)>([](int frames) { return Frame(frames); }));
    }

    // Being a member of the derived class, it is destroyed before the fixture's base part.
    Script script;
};

TEST_F(PipelineUtilsTest, ScriptsSetTheGlobalLimits) {
    // The refused scales come right after an accepted one, so the value read below shows both that
    // 1.5 was limited and that neither 0 nor -1 replaced it. The unknown setting name must raise
    // an error, while a missing profile just gives nil.
    script.Run(R"(
        local Extend = native.Brenn.Plugins.Extend
        local utils = native.Brenn.BrennEngine.Base.UltraRenderPipelineUtils(native.SceneObject("Pipeline"))
        check.equal(Extend.UltraRenderPipeline.instance.postEffectWeight, 1)
        utils:SetGlobalUltraRPAAEnable(false)
        utils:SetGlobalUltraRPHDREnable(false)
        utils:SetGlobalUltraRPRenderScale(1.5)
        -- A limit of 0 or less would draw the scene as one pixel: it is refused, and the one set before stays.
        utils:SetGlobalUltraRPRenderScale(0)
        utils:SetGlobalUltraRPRenderScale(-1)
        utils:SetGlobalUltraRPDistortionLevel(0)
        utils:SetGlobalShadowMode(Extend.UltraShadowMode.CastShadow)
        check.equal(utils:GetGlobalShadowMode(), Extend.UltraShadowMode.CastShadow)
        check.fails("NoSuchSetting", function() utils:SetGlobalUltraRendererState("NoSuchSetting", false) end)
        utils:SetGlobalUltraRendererState("ShadowSetting", false)
        check.equal(utils:LoadUltraRendererProfile("Missing"), nil)
    )");
    const RenderSettingManager& manager = *RenderSettingManager::Instance();
    EXPECT_EQ(manager.globalAntialiasing, Antialiasing::None);
    EXPECT_FALSE(manager.globalHDREnable);
    // The script asked for 1.5, but the limit does not go above full scale.
    EXPECT_EQ(manager.globalMaxRenderScale, 1);
    EXPECT_FALSE(manager.visualEffect);
    // Level 0 gives 4 - 0 = 4, and also turned the visual effect off above.
    EXPECT_EQ(manager.distortionDownScaleFactor, 4);
    EXPECT_FALSE(manager.GetRendererGlobalLimitState<ShadowSetting>());

    // A volume that asks for 4x multisampling gets none.
    volume->antialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    MakePipelineCamera("Main", 0, Color::black());
    Frame();
    // The script created this pipeline through the utilities, so it is reached through its
    // singleton and not through the fixture's own member. The context holds the mode that the last
    // frame settled on, which is why a camera and a frame come first.
    EXPECT_EQ(UltraRenderPipeline::instance()->context()->antialiasing, Antialiasing::None);
}

// Levels at the ends of the int range give the divisor that the level asks for, as far as an int holds it.
TEST_F(PipelineUtilsTest, DistortionLevelsAtTheEndsOfTheIntRange) {
    struct Case {
        int level;
        bool visualEffect;
        int divisor;
    };
    constexpr int least = std::numeric_limits<int>::min();
    constexpr int most = std::numeric_limits<int>::max();
    UltraRenderPipelineUtils utils(SceneObject::Create("Pipeline"));
    // The divisor is 4 - level: 3 gives 1 and -1 gives 5. The largest level gives 4 - most, which
    // is negative but still fits. For least + 3 the exact result would be most + 2, so it has to
    // stop at most, as it does for least; a plain int subtraction would overflow in both cases.
    for (const Case& c : {Case{3, true, 1}, Case{-1, false, 5}, Case{most, true, 4 - most}, Case{least, false, most},
                          Case{least + 3, false, most}}) {
        SCOPED_TRACE(c.level);
        utils.SetGlobalUltraRPDistortionLevel(c.level);
        EXPECT_EQ(RenderSettingManager::Instance()->visualEffect, c.visualEffect);
        EXPECT_EQ(RenderSettingManager::Instance()->distortionDownScaleFactor, c.divisor);
    }
}

TEST_F(PipelineUtilsTest, AMissingProfileIsLoggedAndGivesNone) {
    const UltraRenderPipelineUtils utils(SceneObject::Create("Pipeline"));
    LogCapture log;
    // A missing profile comes back as an empty reference and not as an exception, so callers have
    // to test the result.
    EXPECT_FALSE(const_cast<UltraRenderPipelineUtils&>(utils).LoadUltraRendererProfile("Night"));
    EXPECT_EQ(log.Count("Night:加载失败"), 1);
}

TEST_F(PipelineUtilsTest, AVolumeUnderAGoneRootIsRefusedAndLeavesNothingBehind) {
    // The script keeps the transform after its object is destroyed, so the root is a stale
    // reference and not nil. Looking for both volume names afterwards catches an object that was
    // created before the root was checked. The last call shows that nil is a valid root and that a
    // missing profile does not stop the volume from being made.
    script.Run(R"(
        local utils = native.Brenn.BrennEngine.Base.UltraRenderPipelineUtils(native.SceneObject("Pipeline"))
        local root = native.SceneObject("Root")
        local gone = root.transform
        native.SceneObject.DestroyImmediate(root)
        check.fails("destroyed", function() utils:QuickAddPostEffectVolume(gone, true, 1, 1, "Missing") end)
        check.fails("destroyed", function() utils:CreatLightTestVolume(gone) end)
        check.equal(native.SceneObject.Find("QuickPostEffectVolume-GO"), nil)
        check.equal(native.SceneObject.Find("PipelineLightTestVolume-GO"), nil)
        -- Without a root the volumes stand at the top of the scene.
        check.equal(utils:QuickAddPostEffectVolume(nil, true, 1, 1, "Missing").transform.parent, nil)
    )");
}

TEST_F(PipelineUtilsTest, ACameraStaysInThePipelineWhatElseJoinsAndLeaves) {
    // Each case runs between the camera's joining and a capture, and must end with the camera
    // still a member. The second case shows that joins are not counted: after two adds a single
    // remove takes the camera data away, so the case adds it again before the capture. The centre
    // pixel must show the camera's green background, and a nil targetTexture would mean that the
    // camera no longer draws into the pipeline. Both objects are destroyed after each case so that
    // the next starts with a new camera.
    script.Run(R"(
        local Base = native.Brenn.BrennEngine.Base
        volume.cameraOverrideInRPNames = {"Main"}
        local cases = {
            {"a second pipeline leaves", function(camera, first)
                local second = Base.UltraRenderPipelineUtils(native.SceneObject("Second"))
                step(2)
                second:Destroy()
            end},
            {"the camera joins twice and leaves once", function(camera, first)
                first:AddUltraCameraData(camera.sceneObject)
                step(2)
                first:AddUltraCameraData(camera.sceneObject)
                step(2)
                first:RemoveUltraCameraData(camera.sceneObject)
                step(1)
                check.equal(camera.sceneObject:GetComponent(native.Brenn.Plugins.Extend.UltraCameraData), nil)
                first:AddUltraCameraData(camera.sceneObject)
            end},
            {"a second camera data of the camera leaves", function(camera, first)
                local second = camera.sceneObject:AddComponent(native.Brenn.Plugins.Extend.UltraCameraData)
                step(2)
                second.enabled = false
            end},
        }
        for _, case in ipairs(cases) do
            local camera = native.SceneObject("Main"):AddComponent(native.Camera)
            camera.backgroundColor = native.Color(0, 1, 0, 1)
            local first = Base.UltraRenderPipelineUtils(native.SceneObject("First"))
            first:AddUltraCameraData(camera.sceneObject)
            case[2](camera, first)
            local middle = capture(2):GetPixel(32, 16)
            if middle.g < 0.9 or camera.targetTexture == nil then error(case[1] .. ": the camera's picture is lost") end
            first:Destroy()
            native.SceneObject.DestroyImmediate(camera.sceneObject)
        end
    )");
}

TEST_F(PipelineUtilsTest, ScriptsCaptureAShadowAndOutlineAnObject) {
    // The view is 4 units wide on a 64 by 32 screen, so pixel 16 looks at x = -1, the caster's
    // centre, and pixel 32 at x = 0. The light moves 0.5 in x for each unit of z, so from the
    // caster at z = -2 to the floor at z = 0 the shadow shifts by 1 and is centred on x = 0.
    // Moving the caster, light or camera means working out both pixels again. The caster is pure
    // red, so a high green value there can only come from the highlight.
    script.Run(R"(
        local Extend = native.Brenn.Plugins.Extend
        local camera = native.SceneObject("Main Camera"):AddComponent(native.Camera)
        camera.transform.position = native.Vector3(0, 0, -10)
        camera.orthographic = true
        camera.orthographicSize = 1
        camera.nearClipPlane = 0
        camera.farClipPlane = 20
        local utils = native.Brenn.BrennEngine.Base.UltraRenderPipelineUtils(camera.sceneObject)
        utils:AddUltraCameraData(camera.sceneObject)

        local light = native.SceneObject("ShadowLight")
        light.transform:LookAt(native.Vector3(0.5, 0, 1).normalized)
        light:AddComponent(native.Light).type = native.LightType.Directional

        local function square(name, x, z, side, shader, color)
            local object = native.SceneObject(name)
            object.transform.position = native.Vector3(x, 0, z)
            object.transform.localScale = native.Vector3(side, side, side)
            object:AddComponent(native.MeshFilter).sharedMesh = native.Mesh.quad
            local renderer = object:AddComponent(native.MeshRenderer)
            renderer.sharedMaterial = native.Material(native.Shader.Find(shader))
            renderer.sharedMaterial.color = color
            return object
        end
        square("Floor", 0, 0, 4, "Q5/Toon/Lumo_Toon", native.Color(1, 1, 1, 1))
        square("Caster", -1, -2, 0.6, "Stage/Unlit", native.Color(1, 0, 0, 1))

        local profile = Extend.UltraRendererProfile()
        profile.shadowSetting.enabled = true
        profile.shadowSetting:SetShadowMode(Extend.UltraShadowMode.CacheScreenSpaceShadow)
        profile.drawOutlineSetting.enabled = true
        volume.sharedProfile = profile
        -- Under the global limits, the volume names the cameras that render into the pipeline.
        volume.cameraOverrideInRPNames = {"Main Camera"}
        step(2)
        utils:UpdateShadowMap(true)
        step(1)
        utils:ExtraDrawGameObjectRegister(native.SceneObject.Find("Caster"))
        local picture = capture(3)
        local shadow, outline = picture:GetPixel(32, 16), picture:GetPixel(16, 16)
        -- The floor's shade colour where the caster's shadow falls, the highlight's white over the caster.
        check.near(shadow.r, 0.55, 0.05)
        check.equal(outline.g > 0.9 and outline.r > 0.9, true)
        utils:ExtraDrawGameObjectDeregister(native.SceneObject.Find("Caster"))
        utils:Destroy()
        check.equal(Extend.UltraRenderPipeline.instance.enabled, false)
    )");
    // The count is read after the script has both deregistered the caster and destroyed the
    // utilities, so it shows that nothing stays registered once both are done.
    EXPECT_EQ(DrawOutlineRenderer::Instance()->registeredCount(), 0u);
}

} // namespace
} // namespace Vesk
