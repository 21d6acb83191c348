// A code patch for the path finding's tests: it replaces patchable functions whose work some callers did without
// calling them, so that the test can tell each caller that reaches the replacement.

#include "pathfinding/grid/JPSGrid.h"
#include "platform/object/CodePatch.h"

#include <cstdint>

// The test reads what the patch saw.
extern "C" int vesk_path_patch_calls[7];

namespace {

enum Counter { AddDynamic, RemDynamic, CalcStacle, Reset, PrepareWall, ZhanLog, AskedAgainstWall };

void CountAddDynamic(void*, int, int, uint8_t) {
    ++vesk_path_patch_calls[AddDynamic];
}

void CountRemDynamic(void*, int, int, uint8_t) {
    ++vesk_path_patch_calls[RemDynamic];
}

void CountCalcStacle(void*) {
    ++vesk_path_patch_calls[CalcStacle];
}

void CountReset(void*) {
    ++vesk_path_patch_calls[Reset];
}

void CountZhanLog(const void*) {
    ++vesk_path_patch_calls[ZhanLog];
}

/// `JPSGrid::AgainstWall` and its old form, counted when a finder asks, and finding no cell with more room.
bool CountAskingFinder(const Vesk::JPSGrid*, int, int, const Vesk::Ref<Vesk::JPSFinder>& finder, Vesk::DetNumber,
                       Vesk::DetVector3&) {
    vesk_path_patch_calls[AskedAgainstWall] += finder.identity() != nullptr;
    return false;
}

/// `NewPathFinder::Walkable`: no tile is walkable.
bool NoTileWalkable(const void*, int) {
    return false;
}

/// `JPSGrid::PrepareWall`, counted, with no cell blocked.
bool CountPrepareWall(const void*, int, int) {
    ++vesk_path_patch_calls[PrepareWall];
    return false;
}

/// `JPSFinder::MyWalkable(int, int, bool)`: no cell is walkable for any walker.
bool NowhereWalkable(const void*, int, int, bool) {
    return false;
}

/// `JPSGrid::IsWall`: every cell of the grid is a wall.
bool WallsEverywhere(const Vesk::JPSGrid* grid, int x, int y) {
    return grid->IsInRange(x, y);
}

/// `JPSGrid::IsOnGrid(DetVector3, int&, int&)`: every position lies in cell (0, 0).
bool AllInTheFirstCell(const void*, Vesk::DetVector3, int& x, int& y) {
    x = y = 0;
    return true;
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {"_ZN4Vesk9JPSFinder10AddDynamicEiih", reinterpret_cast<const void*>(&CountAddDynamic)},
    {"_ZN4Vesk9JPSFinder10RemDynamicEiih", reinterpret_cast<const void*>(&CountRemDynamic)},
    {"_ZN4Vesk8JPSAgent10CalcStacleEv", reinterpret_cast<const void*>(&CountCalcStacle)},
    {"_ZN4Vesk9GraphNode5ResetEv", reinterpret_cast<const void*>(&CountReset)},
    {"_ZNK4Vesk9JPSFinder10MyWalkableEiib", reinterpret_cast<const void*>(&NowhereWalkable)},
    {"_ZN4Vesk11BattleTrace8Zhan_LogERKSt8optionalISt6vectorINS_3AnyESaIS3_EEE",
     reinterpret_cast<const void*>(&CountZhanLog)},
    {"_ZNK4Vesk7JPSGrid11AgainstWallEiiRKNS_3RefINS_9JPSFinderEEENS_9DetNumberERNS_10DetVector3E",
     reinterpret_cast<const void*>(&CountAskingFinder)},
    {"_ZNK4Vesk7JPSGrid15AgainstWall_OLDEiiRKNS_3RefINS_9JPSFinderEEENS_9DetNumberERNS_10DetVector3E",
     reinterpret_cast<const void*>(&CountAskingFinder)},
    {"_ZNK4Vesk13NewPathFinder8WalkableEi", reinterpret_cast<const void*>(&NoTileWalkable)},
    {"_ZNK4Vesk7JPSGrid11PrepareWallEii", reinterpret_cast<const void*>(&CountPrepareWall)},
    {"_ZNK4Vesk7JPSGrid6IsWallEii", reinterpret_cast<const void*>(&WallsEverywhere)},
    {"_ZNK4Vesk7JPSGrid8IsOnGridENS_10DetVector3ERiS2_", reinterpret_cast<const void*>(&AllInTheFirstCell)},
    {nullptr, nullptr},
};
