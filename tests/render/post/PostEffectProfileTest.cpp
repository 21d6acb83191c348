/*
 * Checks the way of a profile from packed content to the blended settings that the pipeline draws
 * with. The fixture packs profiles into a bundle and registers its version, the pipeline's facade
 * loads it, and a volume then blends a loaded copy into the manager's settings when frames run.
 * Loading needs the resource manager to be updated, so a test waits for an asset to appear before
 * asking for its profile. Further tests cover edits from scripts, renderer profiles that lack a
 * pass's setting, and curves that content gives only in part.
 */
#include "core/versions/GameVersionMgr.h"
#include "platform/assets/ContentReader.h"
#include "render/RenderFixture.h"
#include "render/core/UltraRenderPipelineUtils.h"
#include "render/post/Bloom.h"
#include "render/post/ColorGrading.h"
#include "render/post/PostEffectManager.h"
#include "render/post/Vignette.h"
#include "resources/manager/ResManager.h"
#include "support/LogCapture.h"
#include "support/Script.h"

namespace Vesk {
namespace {

using namespace Testing;

// A profile as content spells it: each parameter is its override flag and its value.
constexpr std::string_view DuskProfile = R"({
    "$type": "PostEffectProfile",
    "settings": [
        {"$type": "Vignette", "$name": "Vignette", "enabled": [true, true],
         "vignetteIndensity": {"overrideState": true, "value": 3}, "vignetteColor": [false, "#FF0000FF"]},
        {"$type": "Bloom", "$name": "Bloom", "active": false, "enabled": [true, true], "intensity": [true, 2]},
        {"$type": "ColorGrading", "$name": "ColorGrading", "enabled": [true, true], "tonemapper": [true, "ACES"],
         "hueVsHueCurve": [true, {"curve": {"keys": [[0, 0.45], [1, 0.55]]}, "zeroValue": 0.5, "loop": true,
                                  "range": 1}]}
    ]
})";

// The vignette named twice: the blend would take the second, while scripts find the first.
constexpr std::string_view TwiceProfile = R"({
    "$type": "PostEffectProfile",
    "settings": [
        {"$type": "Vignette", "$name": "Vignette", "enabled": [true, true], "vignetteIndensity": [true, 3]},
        {"$type": "Bloom", "$name": "Bloom", "enabled": [false, false]},
        {"$type": "Vignette", "$name": "Vignette", "enabled": [true, true], "vignetteIndensity": [true, 0.5]}
    ]
})";

// Packs both profiles before any test body runs, and makes a white camera, against which the
// darkening by the tonemapper and the vignette can be measured.
class PostEffectProfileTest : public RenderFixture {
protected:
    PostEffectProfileTest() {
        const std::string bundle = std::string(UltraRenderPipelineUtils::postEffectProfilesPath) + ".ab";
        Pack(
            {{bundle + "/Dusk.asset", std::string(DuskProfile)}, {bundle + "/Twice.asset", std::string(TwiceProfile)}});
        // The local and the server version get the same line, so the two agree about the bundle.
        GameVersionMgr::Instance()->InitLocalVersion(bundle + ",m,1,1");
        GameVersionMgr::Instance()->InitServerVersion(bundle + ",m,1,1");
        camera = MakePipelineCamera("Main Camera", 0, Color::white());
        // The name must be that of the camera made just above, since the volume picks its cameras
        // by name.
        volume->cameraOverrideInRPNames = {"Main Camera"};
    }

    /// The facade on the camera's object, once its profile file has loaded.
    Ref<UltraRenderPipelineUtils> LoadedUtils() {
        // Waits for Dusk alone, so a test that uses another asset has to wait for that one itself.
        // The comma in the condition runs an update first and then yields the check, so each turn
        // advances the loading before it looks.
        const Ref<UltraRenderPipelineUtils> utils = New<UltraRenderPipelineUtils>(camera->sceneObject());
        RunUntil([&] {
            return ResManager::Instance()->Update(), utils->aggregatePostEffectFile()->GetO("Dusk") != nullptr;
        });
        return utils;
    }

    Ref<Camera> camera;
};

TEST_F(PostEffectProfileTest, AProfileFromContentIsCopiedAndBlendedByAVolume) {
    const Ref<UltraRenderPipelineUtils> utils = LoadedUtils();
    const Ref<PostEffectProfile> first = utils->LoadPostEffectProfile("Dusk");
    const Ref<PostEffectProfile> second = utils->LoadPostEffectProfile("Dusk");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->settings.size(), 3u);
    // Each load gives its own setting objects, so an edit to one profile does not show in another
    // loaded from the same asset.
    EXPECT_NE(first->settings[0], second->settings[0]);
    // Curves come along, and each copy has its own.
    const Ref<ColorGrading> grading = first->GetSetting<ColorGrading>();
    ASSERT_TRUE(grading);
    EXPECT_EQ(grading->tonemapper.value, Tonemapper::ACES);
    const Ref<UltraSpline>& hue = grading->hueVsHueCurve.value;
    ASSERT_TRUE(hue && hue->curve);
    EXPECT_TRUE(hue->loop);
    // The keys are 0.45 at 0 and 0.55 at 1, so halfway between them the curve passes through 0.5.
    EXPECT_NEAR(hue->Evaluate(0.5f), 0.5f, 1e-3f);
    EXPECT_NE(hue, second->GetSetting<ColorGrading>()->hueVsHueCurve.value);
    EXPECT_NE(hue->curve, second->GetSetting<ColorGrading>()->hueVsHueCurve.value->curve);

    const auto& vignette = static_cast<const Vignette&>(*first->settings[0]);
    EXPECT_TRUE(vignette.enabled.overrideState && vignette.enabled.value);
    EXPECT_TRUE(vignette.vignetteIndensity.overrideState);
    // The intensity is spelt as an object with named fields and the colour as a pair of flag and
    // value, so these checks cover both spellings.
    EXPECT_FLOAT_EQ(vignette.vignetteIndensity.value, 3);
    EXPECT_FALSE(vignette.vignetteColor.overrideState);
    // The colour in the content is pure red, whose green is 0. The value is read even though its
    // override flag is off.
    EXPECT_FLOAT_EQ(vignette.vignetteColor.value.g, 0);
    // Parameters that content does not name keep their class's values.
    EXPECT_FLOAT_EQ(vignette.vignetteSharpness.value, 0.1f);
    EXPECT_FALSE(first->settings[1]->active);

    utils->QuickAddPostEffectVolume(camera->transform(), true, 0, 1, "Dusk");
    const Ref<Texture2D> picture = Frame(2);
    const auto manager = PostEffectManager::Instance();
    EXPECT_FLOAT_EQ(manager->GetSettings<Vignette>()->vignetteIndensity.value, 3);
    // The colour is not overridden, so the volume pulls it towards the default white; bloom does not take part.
    EXPECT_FLOAT_EQ(manager->GetSettings<Vignette>()->vignetteColor.value.g, 1);
    // The profile overrides Bloom's enabled to true, but its active flag is false, and that keeps
    // the value out of the blend.
    EXPECT_FALSE(manager->GetSettings<Bloom>()->enabled.value);
    EXPECT_EQ(manager->GetSettings<ColorGrading>()->tonemapper.value, Tonemapper::ACES);
    // The tonemapper dims the white, and the vignette darkens the corners much further.
    const float centre = picture->GetPixelBilinear(0.5f, 0.5f).r;
    EXPECT_LT(centre, 0.9f);
    // The bound is relative to the centre because the tonemapper dims the whole picture; only a
    // darkening that grows towards the corner can meet it.
    EXPECT_LT(picture->GetPixelBilinear(0.02f, 0.02f).r, centre * 0.4f);
}

// The log is captured before the facade exists, so the message is counted whether it comes while
// loading the file or while making the profile.
TEST_F(PostEffectProfileTest, AnEffectNamedTwiceKeepsItsFirstEntryAndIsLoggedOnce) {
    const LogCapture log;
    const Ref<UltraRenderPipelineUtils> utils = LoadedUtils();
    RunUntil(
        [&] { return ResManager::Instance()->Update(), utils->aggregatePostEffectFile()->GetO("Twice") != nullptr; });
    const Ref<PostEffectProfile> profile = utils->LoadPostEffectProfile("Twice");
    ASSERT_TRUE(profile);
    // Of the three entries the second vignette is dropped, which leaves the first vignette and
    // Bloom.
    ASSERT_EQ(profile->settings.size(), 2u);
    // The result is ignored: this second load only shows that the message is not repeated.
    utils->LoadPostEffectProfile("Twice");
    EXPECT_EQ(log.Count("Twice names Vignette more than once"), 1) << testing::PrintToString(log.lines());

    // The value 2 is neither the 3 of the first entry nor the 0.5 of the second, so finding it
    // after the blend proves that it came from this edit.
    static_cast<Vignette&>(*profile->GetSetting("Vignette")).vignetteIndensity.Override(2);
    const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
    volume->isGlobal = true;
    volume->setProfile(profile);
    Frame();
    EXPECT_FLOAT_EQ(PostEffectManager::Instance()->GetSettings<Vignette>()->vignetteIndensity.value, 2)
        << "the entry a script edits is the one that blends";
    // Further frames blend the same profile again, and must not bring the message back.
    Frame(3);
    EXPECT_EQ(log.Count("Twice names Vignette more than once"), 1) << testing::PrintToString(log.lines());
}

TEST_F(PostEffectProfileTest, ScriptsReadAndWriteParametersAsValues) {
    Script script;
    script.Set("utils", Any(LoadedUtils()));
    script.Set("cameraObject", Any(camera->sceneObject()));
    // The index 1 is the first entry of the list, the vignette in Dusk. The script edits the
    // volume's shared profile, so its changes reach the blend without the profile being set again.
    script.Run(R"(
        local quick = utils:QuickAddPostEffectVolume(cameraObject.transform, true, 0, 1, "Dusk")
        local vignette = quick.sharedProfile.settings[1]
        check.equal(native.typeof(vignette), native.Brenn.Plugins.Extend.Vignette)
        local strength = vignette.vignetteIndensity
        check.equal(strength.value, 3)
        check.equal(strength.overrideState, true)
        -- A parameter is a value: the change counts once it is written back.
        strength.value = 0.5
        check.equal(vignette.vignetteIndensity.value, 3)
        vignette.vignetteIndensity = strength
        check.equal(vignette.vignetteIndensity.value, 0.5)
        vignette.vignetteCenter = native.Brenn.Plugins.Extend.Vector2Parameter(native.Vector2(0, 0), true)
        check.equal(vignette.vignetteCenter.overrideState, true)
    )");
    // The manager's settings change when the volumes are blended, so frames have to run before the
    // script's values can be read there.
    Frame(2);
    const Ref<Vignette> live = PostEffectManager::Instance()->GetSettings<Vignette>();
    EXPECT_FLOAT_EQ(live->vignetteIndensity.value, 0.5f);
    EXPECT_FLOAT_EQ(live->vignetteCenter.value.x, 0);
}

// Uses the plain fixture, since its test packs a bundle of its own and looks at the loaded profile
// without drawing.
class RendererProfileFileTest : public RenderFixture {};

TEST_F(RendererProfileFileTest, AProfileFromContentWithoutAPassesSettingGivesThatPassItsDefaults) {
    const std::string bundle = std::string(UltraRenderPipelineUtils::rendererProfilesPath) + ".ab";
    Pack({{bundle + "/Dawn.asset",
           R"({"$type": "UltraRendererProfile", "shadowSetting": null, "fogSetting": {"enabled": true}})"}});
    GameVersionMgr::Instance()->InitLocalVersion(bundle + ",m,1,1");
    GameVersionMgr::Instance()->InitServerVersion(bundle + ",m,1,1");
    const Ref<UltraRenderPipelineUtils> utils = New<UltraRenderPipelineUtils>(SceneObject::Create("Pipeline"));
    RunUntil([&] { return ResManager::Instance()->Update(), utils->aggregatRendererFile()->GetO("Dawn") != nullptr; });

    const Ref<UltraRendererProfile> dawn = utils->LoadUltraRendererProfile("Dawn");
    ASSERT_TRUE(dawn);
    EXPECT_TRUE(dawn->fogSetting->enabled());
    // The null in the content does not reach the profile: a setting object stands in its place,
    // switched off, so code may read it without a check for null.
    ASSERT_TRUE(dawn->shadowSetting);
    EXPECT_FALSE(dawn->shadowSetting->enabled());
}

TEST_F(PostEffectProfileTest, ACurveFromContentKeepsWhatItLeavesOutFromItsParametersDefault) {
    // Every curve given without its zero value and wrapping, and one with only its zero value.
    ContentReader reader([](const std::string&) { return nullptr; });
    const Ref<EngineObject> asset = reader.MakeAsset(reader.Parse(R"({"$type": "ColorGrading", "$name": "Grading",
        "masterCurve": [true, {}], "redCurve": [true, {}], "greenCurve": [true, {}], "blueCurve": [true, {}],
        "hueVsHueCurve": [true, {}], "hueVsSatCurve": [true, {"zeroValue": 0.25}], "satVsSatCurve": [true, {}],
        "lumVsSatCurve": [true, {}]})"));
    reader.Finish();
    const Ref<ColorGrading> read = As<ColorGrading>(asset);
    ASSERT_TRUE(read);
    const Ref<ColorGrading> plain = New<ColorGrading>();
    // Pairs each curve with the zero value it should end up with. Only hueVsSatCurve is given one
    // in the content, 0.25; the others must show their parameter's default, which is 0 for the
    // master and colour curves and 0.5 for the rest.
    const std::pair<SplineParameter ColorGrading::*, float> curves[] = {
        {&ColorGrading::masterCurve, 0},      {&ColorGrading::redCurve, 0},
        {&ColorGrading::greenCurve, 0},       {&ColorGrading::blueCurve, 0},
        {&ColorGrading::hueVsHueCurve, 0.5f}, {&ColorGrading::hueVsSatCurve, 0.25f},
        {&ColorGrading::satVsSatCurve, 0.5f}, {&ColorGrading::lumVsSatCurve, 0.5f}};
    for (const auto& [curve, zeroValue] : curves) {
        // The dereference binds tighter than the member pointer, so this picks the curve from the
        // settings object that the reference points to.
        const Ref<UltraSpline>& spline = (*read.*curve).value;
        const Ref<UltraSpline>& neutral = (*plain.*curve).value;
        ASSERT_TRUE(spline && spline->curve);
        EXPECT_TRUE((*read.*curve).overrideState);
        EXPECT_FLOAT_EQ(spline->zeroValue, zeroValue);
        // Compared with freshly made settings, and not with fixed numbers, so the test follows the
        // defaults. It also shows that giving only a zero value, as for hueVsSatCurve, leaves the
        // wrapping, range and keys at the default.
        EXPECT_EQ(spline->loop, neutral->loop);
        EXPECT_FLOAT_EQ(spline->range, neutral->range);
        EXPECT_EQ(spline->curve->length(), neutral->curve->length());
        // Sampled, the curve is the neutral one: the diagonal, or flat at the zero value.
        spline->Cache(INT_MIN);
        // A zero value of 0 marks the diagonal curves, which are halfway up, at 0.5, in this
        // sample. A flat curve gives its zero value anywhere, so hueVsSatCurve has 0.25 here: the
        // content's zero value moves the whole line and not just the stored field.
        EXPECT_NEAR(spline->cachedData[64], zeroValue == 0 ? 0.5f : zeroValue, 1e-3f);
    }
}

} // namespace
} // namespace Vesk
