// A code patch for the searches' tests: it replaces the operations through which the searches' rules are stated, and
// whose work the quick rules do without calling them. Each replacement counts its calls and then runs the function's
// own code; `MyWalkable` also walls off a column that the grid leaves open.

#include "pathfinding/search/JumpPoint.h"
#include "platform/object/CodePatch.h"

#include <dlfcn.h>

// The test reads what the patch counted, by the order of `vesk_patch_entries`.
extern "C" int vesk_search_patch_calls[7];

namespace {

using Vesk::JumpPoint;
using Vesk::Ref;

/// The cells of column 20 up to row 30 are blocked for every walker.
constexpr int WalledColumn = 20, WallTop = 30;

/// The function's own code, which follows the padding that the patch overwrites with its jump. It is found while the
/// patch loads, before the jumps are written.
template <class Function>
Function Original(const char* name) {
    auto* code = static_cast<unsigned char*>(dlsym(RTLD_DEFAULT, name));
#if defined(__x86_64__)
    // As the loader finds the padding: after the short jump over a type's data, when a build puts one there.
    if (code[0] == 0xEB)
        code += 2 + code[1];
#endif
    return reinterpret_cast<Function>(code + 16);
}

constexpr const char* MyWalkableName = "_ZNK4Vesk9JPSFinder10MyWalkableEiib";
constexpr const char* CheckCanUseName = "_ZN4Vesk9JPSFinder11CheckCanUseEiii";
constexpr const char* AddName = "_ZN4Vesk9JPSFinder3AddEiiiRKNS_3RefINS_9JumpPointEEE";
constexpr const char* PopName = "_ZN4Vesk9JPSFinder3PopEv";
constexpr const char* GetPrepareGridName = "_ZNK4Vesk7JPSGrid14GetPrepareGridEiii";
constexpr const char* PrepareWallName = "_ZNK4Vesk7JPSGrid11PrepareWallEii";
constexpr const char* InMyStacleName = "_ZNK4Vesk9JPSFinder10InMyStacleEiih";

const auto myWalkable = Original<bool (*)(const void*, int, int, bool)>(MyWalkableName);
const auto checkCanUse = Original<bool (*)(void*, int, int, int)>(CheckCanUseName);
const auto add = Original<Ref<JumpPoint> (*)(void*, int, int, int, const Ref<JumpPoint>&)>(AddName);
const auto pop = Original<Ref<JumpPoint> (*)(void*)>(PopName);
const auto getPrepareGrid = Original<int (*)(const void*, int, int, int)>(GetPrepareGridName);
const auto prepareWall = Original<bool (*)(const void*, int, int)>(PrepareWallName);
const auto inMyStacle = Original<bool (*)(const void*, int, int, uint8_t)>(InMyStacleName);

bool MyWalkable(const void* finder, int x, int y, bool withinDistance) {
    ++vesk_search_patch_calls[0];
    return !(x == WalledColumn && y <= WallTop) && myWalkable(finder, x, y, withinDistance);
}

bool CheckCanUse(void* finder, int x, int y, int dir) {
    ++vesk_search_patch_calls[1];
    return checkCanUse(finder, x, y, dir);
}

Ref<JumpPoint> Add(void* finder, int x, int y, int dir, const Ref<JumpPoint>& parent) {
    ++vesk_search_patch_calls[2];
    return add(finder, x, y, dir, parent);
}

Ref<JumpPoint> Pop(void* finder) {
    ++vesk_search_patch_calls[3];
    return pop(finder);
}

int GetPrepareGrid(const void* grid, int x, int y, int k) {
    ++vesk_search_patch_calls[4];
    return getPrepareGrid(grid, x, y, k);
}

bool PrepareWall(const void* grid, int x, int y) {
    ++vesk_search_patch_calls[5];
    return prepareWall(grid, x, y);
}

bool InMyStacle(const void* finder, int x, int y, uint8_t weight) {
    ++vesk_search_patch_calls[6];
    return inMyStacle(finder, x, y, weight);
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {MyWalkableName, reinterpret_cast<const void*>(&MyWalkable)},
    {CheckCanUseName, reinterpret_cast<const void*>(&CheckCanUse)},
    {AddName, reinterpret_cast<const void*>(&Add)},
    {PopName, reinterpret_cast<const void*>(&Pop)},
    {GetPrepareGridName, reinterpret_cast<const void*>(&GetPrepareGrid)},
    {PrepareWallName, reinterpret_cast<const void*>(&PrepareWall)},
    {InMyStacleName, reinterpret_cast<const void*>(&InMyStacle)},
    {nullptr, nullptr},
};
