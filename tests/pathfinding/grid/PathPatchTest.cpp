#include "pathfinding/Battlefield.h"
#include "pathfinding/tiles/GraphNode.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "support/Content.h"
#include "support/Script.h"

#include <gtest/gtest.h>

extern "C" int vesk_path_patch_calls[7] = {};

namespace Vesk::Testing {
namespace {

// Tiles 1, 2 and 3 from west to east, sides 1 and 2 east and west: the number of tiles on the path from 1 to 3.
constexpr std::string_view ThreeTilesInARow = R"(
    local finder, board = native.SquarePathFinder.Instance, {}
    for id = 1, 3 do
        local near = {}
        if id < 3 then table.insert(near, {dir = 1, id = id + 1}) end
        if id > 1 then table.insert(near, {dir = 2, id = id - 1}) end
        board[id] = {id = id, pos = native.Vector3(id, 0, 0), walkable = true, isGridShow = true, forbidList = {},
                     nearList = near}
    end
    finder:SetGraph(board)
    return #finder:GetPath(1, 3, false)
)";

enum Counter { AddDynamic, RemDynamic, CalcStacle, Reset, PrepareWall, ZhanLog, AskedAgainstWall };

// Each caller here once did the work of a patchable function without calling it, so a patch of that function missed
// it. The patch makes no cell walkable for a finder (`JPSFinder::MyWalkable`), every cell a wall (`JPSGrid::IsWall`),
// puts every position in cell (0, 0) (`JPSGrid::IsOnGrid`), and counts the calls of the rest. A patch stays for the
// life of the process, so this runs in a child of its own, which names each case that missed it.
TEST(PathPatchTest, APatchReachesEveryCallerOfTheFunctionsItReplaces) {
    const auto patchedPaths = [] {
        Battlefield field(OpenGrid({40, 40}));
        JPSAgent& agent = field.Spawn(field.grid->GridToVec(20, 20));
        const CellRect footprint = agent.footprint();
        const int footprintCells = (footprint.high.x - footprint.low.x + 1) * (footprint.high.y - footprint.low.y + 1);
        const Ref<JPSFinder> finder = FinderOn(field.grid);
        const Ref<JPSGrid>& grid = field.grid;
        const DetVector3 from = grid->GridToVec(5, 5), to = grid->GridToVec(30, 5);
        if (CodePatch::HasRedirected() || !grid->LineWalkable(5, 5, 30, 5, {}, finder) || JPSUtil::InSamePos(from, to))
            std::exit(2);

        const Bytes patch = ReadFile(BuildPath("patches/vesk-path-patch.so"));
        if (CodePatch::Load(CodePatch::Stamp(patch, CodePatch::ProgramBuildId())) != 12)
            std::exit(3);

        const Ref<JPSGrid> walled = DrawnGrid({".....", ".....", "..#..", ".....", "#...."});
        const Ref<JPSAgent> newcomer = New<JPSAgent>();
        DetVector3 nearest;
        int x = 0, y = 0;
        const std::vector<std::function<bool()>> reachesThePatch = {
            // The grid's line and nearest queries, through the finder's `MyWalkable`.
            [&] { return !grid->LineWalkable(5, 5, 30, 5, {}, finder); },
            [&] { return !grid->LineWalkableSmall(5, 5, 30, 5, {}, finder); },
            [&] { return grid->GetLineWalkable(from, to, {}, finder) == from; },
            [&] { return grid->FindJumpWalkable(from, to, {}, finder) == from; },
            [&] { return !finder->NearestWalkablePosition(from, from, DetNumber(5), nearest); },
            [&] { return !finder->MyWalkable(from); },
            // The grid's wall tests, handed the finder that asks.
            [&] {
                finder->AgainstWall(from, nearest);
                finder->AgainstWall_OLD(from, nearest);
                return vesk_path_patch_calls[AskedAgainstWall] == 2;
            },
            // A footprint's cells, through the finder's `RemDynamic` and `AddDynamic`.
            [&] {
                agent.setCalcStacle(false);
                return vesk_path_patch_calls[RemDynamic] == footprintCells;
            },
            [&] {
                agent.setCalcStacle(true);
                return vesk_path_patch_calls[AddDynamic] == footprintCells;
            },
            // The walls that the position types and the search for a free cell around a wall see, through `IsWall`.
            [&] { return !agent.GetWalkableGrid(agent.pos(), x, y, DetNumber::one()); },
            [&] { return walled->GetGridPositionType(0, 0) == GridPositionType::Normal; },
            // The blocked cells of the jump table, through `PrepareWall`.
            [&] {
                walled->CalcPrepareGrid();
                return vesk_path_patch_calls[PrepareWall] > 0;
            },
            [&] {
                newcomer->InitAgent(New<Puppet>(from));
                newcomer->Del();
                return vesk_path_patch_calls[CalcStacle] == 1;
            },
            [&] {
                New<GraphNode>();
                return vesk_path_patch_calls[Reset] == 1;
            },
            // A tile search's steps, through the finder's `Walkable`: the middle one of three tiles in a row blocks.
            [&] {
                Script script;
                return script.Run(ThreeTilesInARow).Get<int64_t>() == 0;
            },
            // A native report of a step, through `Zhan_Log`, which has no sink to hand it to.
            [&] {
                grid->AddJPSAgent(New<JPSAgent>());
                return vesk_path_patch_calls[ZhanLog] == 1;
            },
            // The cells of `InSamePos`, through `IsOnGrid`.
            [&] { return JPSUtil::InSamePos(from, to); },
        };
        int firstMissed = -1;
        for (int i = 0; i < std::ssize(reachesThePatch); ++i)
            if (!reachesThePatch[i]()) {
                std::fprintf(stderr, "case %d missed the patch\n", i);
                firstMissed = firstMissed < 0 ? i : firstMissed;
            }
        std::exit(firstMissed < 0 ? 0 : 10 + firstMissed);
    };
    EXPECT_EXIT(patchedPaths(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vesk::Testing
