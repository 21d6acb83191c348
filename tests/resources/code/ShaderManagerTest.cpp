#include "resources/code/ShaderManager.h"

#include "core/scene/ShaderUtils.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/scene/ManualFrames.h"
#include "resources/Answers.h"
#include "resources/manager/ResManager.h"
#include "support/Content.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {

TEST(ShaderManagerTest, AnUnknownNameGivesTheDefaultShader) {
    const Testing::LogCapture log;
    Testing::Pack({
        {"Arbor/Shaders/AllShader.ab/Plain.shader", R"({"name": "Q5/Unlit/Texture"}
#glsl
#ifdef VERTEX
void main() { gl_Position = ObjectToClip(inPosition); }
#else
void main() { outColor = vec4(1); }
#endif
)"},
        {"Arbor/Shaders/AllShader.ab/CurShaderVariants.asset",
         R"({"$type": "ShaderVariantCollection", "variants": [{"shader": "Plain"}]})"},
        {"Arbor/Shaders/ShaderList.ab/ShaderList.template",
         R"({"components": [{"$type": "AssetList", "list": [null, "Arbor/Shaders/AllShader.ab:Plain"]}]})"},
    });
    const std::string list = "Arbor/Shaders/AllShader.ab,m,1,1\nArbor/Shaders/ShaderList.ab,m,1,1";
    GameVersionMgr::Instance()->InitLocalVersion(list);
    GameVersionMgr::Instance()->InitServerVersion(list);

    bool isLoaded = false;
    ShaderManager::Instance()->Init([&] { isLoaded = true; });
    RunUntil([&] { return ResManager::Instance()->Update(), isLoaded; });
    EXPECT_EQ(log.Count("AssetList idx:0 is null!"), 1);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(ShaderUtils::Find("Unknown")->name(), "Q5/Unlit/Texture");
    EXPECT_EQ(log.Count("找不到shader：Unknown"), 2) << "a miss is reported once";
    EXPECT_EQ(log.lines().size(), 3u);

    // Without the default shader (a damaged bundle) the platform's plain one stands in, so that no pass fails at every
    // frame; the miss is reported once.
    ShaderManager::Instance()->Destroy();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(ShaderManager::Instance()->FindShader("Missing"), Shader::unlit());
    EXPECT_EQ(log.Count("找不到shader：Missing，默认的shader也找不到"), 1);
    // The misses of the list that went are news again, as they once were not for good.
    Testing::ForgetLoggedLines();
    EXPECT_EQ(ShaderManager::Instance()->FindShader("Unknown"), Shader::unlit());
    EXPECT_EQ(log.Count("在ShaderList中找不到shader：Unknown"), 2);
}

// After a return to the launcher, whose views ask for built-in shaders, every look-up warned of a shader missing
// from the list that had gone, and sent the warning on.
TEST(ShaderManagerTest, LookUpsAfterDestroyFindTheBuiltInShadersWithoutAWarning) {
    Testing::Pack({{"Arbor/Shaders/AllShader.ab/CurShaderVariants.asset",
                    R"({"$type": "ShaderVariantCollection", "variants": []})"}});
    GameVersionMgr::Instance()->InitLocalVersion("Arbor/Shaders/AllShader.ab,m,1,1");
    GameVersionMgr::Instance()->InitServerVersion("Arbor/Shaders/AllShader.ab,m,1,1");
    const Testing::LogCapture log;
    bool isLoaded = false;
    ShaderManager::Instance()->Init([&] { isLoaded = true; });
    RunUntil([&] { return ResManager::Instance()->Update(), isLoaded; });
    ShaderManager::Instance()->Destroy();
    Testing::ForgetLoggedLines();

    EXPECT_EQ(ShaderUtils::Find("UI/Default"), Shader::Find("UI/Default"));
    EXPECT_FALSE(ShaderUtils::Find("Unknown")) << "as with no finder";
    EXPECT_EQ(log.Count("找不到shader"), 0);

    // The next start's list answers again.
    isLoaded = false;
    ShaderManager::Instance()->Init([&] { isLoaded = true; });
    RunUntil([&] { return ResManager::Instance()->Update(), isLoaded; });
    EXPECT_EQ(ShaderUtils::Find("Unknown"), Shader::unlit());
    EXPECT_EQ(log.Count("在ShaderList中找不到shader：Unknown"), 1);
    ShaderManager::Instance()->Destroy();
}

TEST(ShaderManagerTest, ASecondInitLeavesOneShaderBundleOpen) {
    Testing::Pack({{"Arbor/Shaders/AllShader.ab/CurShaderVariants.asset",
                    R"({"$type": "ShaderVariantCollection", "variants": []})"}});
    GameVersionMgr::Instance()->InitLocalVersion("Arbor/Shaders/AllShader.ab,m,1,1");
    GameVersionMgr::Instance()->InitServerVersion("Arbor/Shaders/AllShader.ab,m,1,1");
    const Testing::LogCapture log;
    int calls = 0;
    for (int i = 0; i < 2; ++i) {
        ShaderManager::Instance()->Init([&] { ++calls; });
        RunUntil([&] { return ResManager::Instance()->Update(), calls > i; });
    }
    EXPECT_EQ(Bundle::GetAllLoadedBundles().size(), 1);
    ShaderManager::Instance()->Destroy();
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

// A Destroy while the bundle opened once left the late bundle open for good.
TEST(ShaderManagerTest, ABundleThatOpensAfterDestroyIsClosedAndALaterInitStillLoads) {
    Testing::Pack({{"Arbor/Shaders/AllShader.ab/CurShaderVariants.asset",
                    R"({"$type": "ShaderVariantCollection", "variants": []})"}});
    GameVersionMgr::Instance()->InitLocalVersion("Arbor/Shaders/AllShader.ab,m,1,1");
    GameVersionMgr::Instance()->InitServerVersion("Arbor/Shaders/AllShader.ab,m,1,1");
    const Testing::LogCapture log;
    for (const bool isInitAgain : {false, true}) {
        SCOPED_TRACE(isInitAgain);
        bool isLoaded = false;
        ShaderManager::Instance()->Init([] { FAIL() << "Destroy forgets the callback"; });
        ShaderManager::Instance()->Destroy();
        if (isInitAgain) {
            ShaderManager::Instance()->Init([&] { isLoaded = true; });
            RunUntil([&] { return ResManager::Instance()->Update(), isLoaded; });
        } else {
            Testing::Settle();
        }
        EXPECT_EQ(Bundle::GetAllLoadedBundles().size(), isInitAgain ? 1u : 0u);
        ShaderManager::Instance()->Destroy();
    }
}

} // namespace Vesk
