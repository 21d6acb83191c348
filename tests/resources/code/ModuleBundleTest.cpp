#include "core/versions/GameVersionMgr.h"
#include "platform/device/Application.h"
#include "platform/device/Settings.h"
#include "platform/scene/ManualFrames.h"
#include "resources/Answers.h"
#include "resources/code/LuaFileManager.h"
#include "support/Content.h"

#include <gtest/gtest.h>

namespace Vesk {

TEST(ModuleBundleTest, APlainBundleMayFollowAScrambledOne) {
    GameVersionMgr::Instance()->InitLocalVersion("Arbor/Lua/lua.ab,m,1,1");
    GameVersionMgr::Instance()->InitServerVersion("Arbor/Lua/lua.ab,m,1,1");
    const auto scripts = LuaFileManager::Instance();
    const std::string source = "return 'plain'";

    for (const bool isScrambled : {true, false}) {
        const PackedContent packed =
            Testing::Pack({{"Arbor/Lua/lua.ab/x.A.lua", source},
                           {"Arbor/Lua/lua.ab/bundle.json", isScrambled ? R"({"scramble": true})" : "{}"}});
        EXPECT_EQ(AsText(BundleFile::Parse(packed.files.begin()->second).entries[0].data) != source, isScrambled);

        bool isOpen = false;
        scripts->Init([] { FAIL() << "The second callback replaces this one"; });
        scripts->Init([&] { isOpen = true; });
        RunUntil([&] { return isOpen; });
        EXPECT_EQ(scripts->GetLuaBytes("x.A"), ToBytes(source));
        EXPECT_EQ(scripts->GetLuaBytes("x.A"), ToBytes(source));
        scripts->RemoveLuaBytes("x.A");
        EXPECT_EQ(scripts->GetLuaBytes("x.A"), ToBytes(source));
        EXPECT_EQ(scripts->GetLuaBytes("x.B"), std::nullopt);
        scripts->RemoveAllLuaBytes();
        EXPECT_EQ(scripts->GetLuaBytes("x.A"), std::nullopt);
    }
}

// The pack scrambled with its own key while the package's settings, which its clients start with, named another:
// every script of the release reached them garbled.
TEST(ModuleBundleTest, AScrambledBundleReadsBackUnderThePackagesOwnSettings) {
    GameVersionMgr::Instance()->InitLocalVersion("Arbor/Lua/lua.ab,m,1,1");
    GameVersionMgr::Instance()->InitServerVersion("Arbor/Lua/lua.ab,m,1,1");
    const std::string source = "return 'plain'";
    Testing::Pack({{"settings.json", R"({"scramble.key": 7})"},
                   {"Arbor/Lua/lua.ab/x.A.lua", source},
                   {"Arbor/Lua/lua.ab/bundle.json", R"({"scramble": true})"}});
    EXPECT_TRUE(Settings::Get("scramble.key").IsNull()) << "the pack leaves the settings as it found them";

    Settings::Load(Application::packagePath() + "/settings.json");
    const auto scripts = LuaFileManager::Instance();
    bool isOpen = false;
    scripts->Init([&] { isOpen = true; });
    RunUntil([&] { return isOpen; });
    EXPECT_EQ(scripts->GetLuaBytes("x.A"), ToBytes(source));
    scripts->RemoveAllLuaBytes();
    Settings::Set("scramble.key", Json());
}

// A release of everything while the bundle opened once left the late bundle open until the next release.
TEST(ModuleBundleTest, ABundleReleasedWhileItOpensIsClosedUnlessItIsAskedForAgain) {
    GameVersionMgr::Instance()->InitLocalVersion("Arbor/Lua/lua.ab,m,1,1");
    GameVersionMgr::Instance()->InitServerVersion("Arbor/Lua/lua.ab,m,1,1");
    Testing::Pack({{"Arbor/Lua/lua.ab/x.A.lua", "return 1"}});
    const auto scripts = LuaFileManager::Instance();
    for (const bool isAskedAgain : {false, true}) {
        SCOPED_TRACE(isAskedAgain);
        bool isOpen = false;
        scripts->Init([] { FAIL() << "A release forgets the callback"; });
        scripts->RemoveAllLuaBytes();
        if (isAskedAgain) {
            scripts->Init([&] { isOpen = true; });
            RunUntil([&] { return isOpen; });
        } else {
            Testing::Settle();
        }
        EXPECT_EQ(scripts->GetLuaBytes("x.A").has_value(), isAskedAgain);
        EXPECT_EQ(Bundle::GetAllLoadedBundles().size(), isAskedAgain ? 1u : 0u);
        scripts->RemoveAllLuaBytes();
    }
}

} // namespace Vesk
