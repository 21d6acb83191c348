// A code patch for the battle's tests: it replaces patchable functions of the battle actors whose work a caller's
// short cut does without calling them.

#include "platform/object/CodePatch.h"

// The test counts what the patch did.
extern "C" int vesk_battle_patch_move_frames;

namespace {

/// `MoveLeg::UpdateShow`, counted and leaving the view where it is.
void CountMoveFrame(void*, float) {
    ++vesk_battle_patch_move_frames;
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {"_ZN4Vesk7MoveLeg10UpdateShowEf", reinterpret_cast<const void*>(&CountMoveFrame)},
    {nullptr, nullptr},
};
