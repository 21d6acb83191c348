// A code patch for the diagnostics' tests: it replaces patchable functions that the reports go through, whose work a
// caller's short cut does without calling them.

#include "platform/object/CodePatch.h"

// The test counts what the patch did.
extern "C" int vesk_diagnostics_patch_posts;

namespace {

/// `BaseHttpRequest::Post`, counted and sending nothing.
void CountPost(const void*, const void*) {
    ++vesk_diagnostics_patch_posts;
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {"_ZN4Vesk15BaseHttpRequest4PostERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_3RefINS_7WebFormEEE",
     reinterpret_cast<const void*>(&CountPost)},
    {nullptr, nullptr},
};
