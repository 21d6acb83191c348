#include "pathfinding/Battlefield.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "support/Content.h"

#include <gtest/gtest.h>

extern "C" int vesk_crowd_patch_removals = 0;

namespace Vesk::Testing {
namespace {

// The crowd restamps a footprint in one pass rather than by `RemoveStacle` and `AddStacle`, and walks its own grid by
// cells rather than by `MyWalkable`. Once a patch has replaced those functions, every caller must reach the
// replacements. A patch stays for the life of the process, so this runs in a child of its own.
TEST(CrowdPatchTest, APatchReachesTheCallsThatTheCrowdsShortCutsStandIn) {
    const auto patchedCrowd = [] {
        Battlefield field(OpenGrid({40, 40}));
        JPSAgent& agent = field.Spawn(field.grid->GridToVec(20, 20));
        const Ref<JPSFinder> finder = FinderOn(field.grid);
        const DetVector3 from = field.grid->GridToVec(5, 5), to = field.grid->GridToVec(30, 5);
        if (CodePatch::HasRedirected() || finder->GetLineWalkableSmall(from, to) != to)
            std::exit(2);

        const Bytes patch = ReadFile(BuildPath("patches/vesk-crowd-patch.so"));
        if (CodePatch::Load(CodePatch::Stamp(patch, CodePatch::ProgramBuildId())) != 2 || !CodePatch::HasRedirected())
            std::exit(3);
        agent.CalcStacle();
        if (vesk_crowd_patch_removals != 1)
            std::exit(4);
        // The first sample fails, so the walk stays where it began.
        if (finder->GetLineWalkableSmall(from, to) != from)
            std::exit(5);
        std::exit(0);
    };
    EXPECT_EXIT(patchedCrowd(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vesk::Testing
