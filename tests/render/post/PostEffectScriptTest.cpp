/*
 * Runs scripts against the post effect utilities and checks the outcome from C++ in the drawn
 * picture. The first run adds a volume and returns it, C++ then sets a vignette in its profile,
 * and the second run switches that effect off by name. Both runs share one Script, because the
 * second uses the global utils that the first one set.
 */
#include "render/RenderFixture.h"
#include "render/core/UltraRenderPipelineUtils.h"
#include "render/post/PostEffectManager.h"
#include "render/post/Vignette.h"
#include "support/LogCapture.h"
#include "support/Script.h"

namespace Vesk {
namespace {

using namespace Testing;

class PostEffectScriptTest : public RenderFixture {
protected:
    PostEffectScriptTest() {
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::white());
        volume->cameraOverrideInRPNames = {"Main Camera"};
        script.Set("cameraObject", Any(camera->sceneObject()));
    }

    Script script;
};

TEST_F(PostEffectScriptTest, ScriptsAddAVolumeAndSwitchAnEffectOffEverywhere) {
    LogCapture log;
    const Any made = script.Run(R"(
        utils = native.Brenn.BrennEngine.Base.UltraRenderPipelineUtils(cameraObject)
        quick = utils:QuickAddPostEffectVolume(cameraObject.transform, true, 2, 1, "Nightfall")
        check.equal(quick.sharedProfile, nil)
        check.equal(quick.priority, 2)
        check.fails("NoSuchEffect", function() utils:SetGlobalPostEffectSettingState("NoSuchEffect", false) end)
        return quick
    )");
    // Loading the named profile fails with one logged line, which is why sharedProfile is nil. The
    // volume's own profile still takes settings below.
    EXPECT_EQ(log.Count("Nightfall:加载失败"), 1);

    const auto quick = made.Get<Ref<PostEffectVolume>>();
    static_cast<Vignette&>(*quick->profile()->AddSettings("Vignette")).vignetteIndensity.Override(3);
    EXPECT_LT(Frame(2)->GetPixelBilinear(0.02f, 0.02f).r, 0.3f);

    script.Run(R"(utils:SetGlobalPostEffectSettingState("Vignette", false))");
    const Ref<Texture2D> plain = Frame(2);
    EXPECT_TRUE(Shows(plain, {0.02f, 0.02f}, Color::white()));
    EXPECT_TRUE(Shows(plain, {0.5f, 0.5f}, Color::white()));
}

} // namespace
} // namespace Vesk
