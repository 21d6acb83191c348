#include "battle/actors/CatMgr.h"
#include "battle/actors/Lion.h"
#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "support/Content.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

extern "C" int vesk_battle_patch_move_frames = 0;

namespace Vesk::Testing {
namespace {

// A walking actor passes over its movement driver's frame step in frames where its agent is not displaced. Once a
// patch has replaced that step, every frame must reach the replacement. A patch stays for the life of the process,
// so this runs in a child of its own.
TEST(BattlePatchTest, APatchReachesTheCallsThatTheActorsShortCutsStandIn) {
    const auto patchedBattle = [] {
        DuckLoadMgr::Init();
        CatMgr::Init();
        const Ref<Lion> lion = As<Lion>(CatMgr::Instance()->GenCat(1));
        JPSDefine::newPathing = true;
        if (!lion || lion->agent()->movingSpeed != DetVector3::zero() || CodePatch::HasRedirected())
            std::exit(2);

        const Bytes patch = ReadFile(BuildPath("patches/vesk-battle-patch.so"));
        if (CodePatch::Load(CodePatch::Stamp(patch, CodePatch::ProgramBuildId())) != 1 || !CodePatch::HasRedirected())
            std::exit(3);
        lion->UpdateShow(0.5f);
        if (vesk_battle_patch_move_frames != 1)
            std::exit(4);
        std::exit(0);
    };
    EXPECT_EXIT(patchedBattle(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vesk::Testing
