// A code patch for the end-to-end test: it redirects the telemetry's endpoint hook, which scripts can call.

#include "platform/object/CodePatch.h"

#include <string>

namespace {

std::string PatchedUrl() {
    return "patched";
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {"_ZN4Vesk15ApmSystemHelper9GetNewURLB5cxx11Ev", reinterpret_cast<const void*>(&PatchedUrl)},
    {nullptr, nullptr},
};
