// A code patch for the tests: it redirects a patchable function of the test program.

#include "platform/object/CodePatch.h"

namespace {

int Tripled(int value) {
    return value * 3;
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {"_ZN4Vesk7Testing11PatchTargetEi", reinterpret_cast<const void*>(&Tripled)},
#ifdef NAMES_AN_UNKNOWN_FUNCTION
    {"_ZN4Vesk7Testing14NoSuchFunctionEv", reinterpret_cast<const void*>(&Tripled)},
#endif
#ifdef NAMES_AN_UNPATCHABLE_FUNCTION
    {"_ZN4Vesk7Testing10PlainValueEi", reinterpret_cast<const void*>(&Tripled)},
#endif
    {nullptr, nullptr},
};

// The test sees whether any code of the patch ran.
extern "C" int vesk_patch_ran;
__attribute__((constructor)) void MarkLoaded() {
    vesk_patch_ran = 1;
}
