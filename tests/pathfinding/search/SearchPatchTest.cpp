#include "pathfinding/GridMaps.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "support/Content.h"

#include <gtest/gtest.h>

extern "C" int vesk_search_patch_calls[7] = {};

namespace Vesk::Testing {
namespace {

// The searches scan words of cells and jump by records, doing the work of the operations that their rules are stated
// through without calling them. Once a patch has replaced those operations, both searches must reach the
// replacements, by which the patch here walls off column 20 up to row 30. A patch stays for the life of the process,
// so this runs in a child of its own, whose exit code tells what missed: 10 + i when the scans never called the
// patch's function i (`MyWalkable`, `CheckCanUse`, `Add`, `Pop`, and 6 for `InMyStacle` on a weighted cell), 20 + i
// when the jumps by table never called it (`CheckCanUse`, `Add`, `Pop`, `GetPrepareGrid`, `PrepareWall`).
TEST(SearchPatchTest, APatchReachesTheOperationsThatBothSearchesStandIn) {
    const auto patchedSearches = [] {
        const Ref<JPSGrid> grid = BakeGrid({40, 40}, [](Cell cell) {
            return cell.x == 0 || cell.y == 0 || cell.x == 39 || cell.y == 39 || (cell.x % 8 == 2 && cell.y % 8 < 5);
        });
        const Ref<JPSFinder> finder = FinderOn(grid);
        const Cell start{5, 10}, dest{34, 23};
        grid->AddDynamic(7, 12, 1);
        const auto search = [&](bool byTable) {
            grid->usePrepare = byTable;
            const bool isReached = finder->Search(start, dest, DetNumber(99999));
            std::vector<Cell> path;
            for (const SearchTree::Node& node : finder->cellPath())
                path.push_back(node.cell);
            return std::pair(isReached, path);
        };
        const auto byTable = search(true);
        if (CodePatch::HasRedirected() || !byTable.first)
            std::exit(2);

        const Bytes patch = ReadFile(BuildPath("patches/vesk-search-patch.so"));
        if (CodePatch::Load(CodePatch::Stamp(patch, CodePatch::ProgramBuildId())) != 7)
            std::exit(3);
        const auto expectCalls = [](std::initializer_list<int> functions, int code) {
            for (const int function : functions)
                if (vesk_search_patch_calls[function] == 0)
                    std::exit(code + function);
            std::ranges::fill(vesk_search_patch_calls, 0);
        };

        // The scans go round the wall: no leg of the path crosses it.
        const auto [isReached, path] = search(false);
        expectCalls({0, 1, 2, 3, 6}, 10);
        if (!isReached)
            std::exit(4);
        for (size_t i = 1; i < path.size(); ++i)
            for (Cell cell = path[i - 1]; cell != path[i]; cell = cell + Cell::StepToward(cell, path[i]))
                if (cell.x == 20 && cell.y <= 30)
                    std::exit(5);
        // The jumps test no cell for the walker, so they find what they found unpatched, by the patch's functions.
        if (search(true) != byTable)
            std::exit(6);
        expectCalls({1, 2, 3, 4, 5}, 20);
        std::exit(0);
    };
    EXPECT_EXIT(patchedSearches(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vesk::Testing
