// A code patch for the crowd's tests: it replaces two patchable functions whose work the crowd's short cuts do
// without calling them.

#include "pathfinding/fixed/DetVector3.h"
#include "platform/object/CodePatch.h"

// The test counts what the patch did.
extern "C" int vesk_crowd_patch_removals;

namespace {

/// `JPSAgent::RemoveStacle`, counted and leaving the footprint where it is.
void CountRemoval(void*) {
    ++vesk_crowd_patch_removals;
}

/// `JPSFinder::MyWalkable(DetVector3)`, with no cell walkable.
bool NowhereWalkable(const void*, Vesk::DetVector3) {
    return false;
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {"_ZN4Vesk8JPSAgent12RemoveStacleEv", reinterpret_cast<const void*>(&CountRemoval)},
    {"_ZNK4Vesk9JPSFinder10MyWalkableENS_10DetVector3E", reinterpret_cast<const void*>(&NowhereWalkable)},
    {nullptr, nullptr},
};
