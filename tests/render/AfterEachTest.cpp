#include "core/scene/ShaderUtils.h"
#include "render/core/RenderSettingManager.h"
#include "render/post/PostEffectManager.h"
#include "support/AfterTest.h"
#include "support/FreshState.h"

#include <gtest/gtest.h>

namespace Vesk::Testing {
namespace {

/// The quality manager and the post-effect stack live as long as the process, and scripts' limits stay in them: each
/// test of this folder leaves them as the first test found them.
void PutBackGlobalLimits() {
    RenderSettingManager& quality = *RenderSettingManager::Instance();
    quality.globalMaxRenderScale = 1;
    quality.globalHDREnable = true;
    quality.globalAntialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    quality.mutliLight = true;
    quality.visualEffect = true;
    quality.distortionDownScaleFactor = 1;
    quality.globalShadowMode = UltraShadowMode::Mix;
    quality.ReloadAllRendererType();
    for (const PostEffectTypes::Entry& type : PostEffectTypes::All())
        PostEffectManager::Instance()->SetPostEffectGlobalLimitState(type.name, true);
}

struct Clearer final : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        ShaderUtils::SetShaderFind({});
        ClearAfterTest();
        PutBackGlobalLimits();
        // A line that one test logged would be held back as a repeat when the next, or the same one again, logs it.
        ForgetLoggedLines();
    }
};

// The tests of this folder also pass when the program runs them all in one process.
[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new Clearer);
    return true;
}();

} // namespace
} // namespace Vesk::Testing
