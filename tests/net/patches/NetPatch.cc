// A code patch for the network's tests: it replaces patchable functions of the downloads whose work a caller does
// without calling them.

#include "platform/object/CodePatch.h"

#include <cstdint>

// The test counts what the patch did.
extern "C" int vesk_net_patch_size_reads;

namespace {

/// `SWDownloadFile::GetDownloadSize`, counted, with a size that no download of the test reaches.
int64_t CountedSize(const void*) {
    ++vesk_net_patch_size_reads;
    return 4242;
}

} // namespace

extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;

extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {
    {"_ZNK4Vesk14SWDownloadFile15GetDownloadSizeEv", reinterpret_cast<const void*>(&CountedSize)},
    {nullptr, nullptr},
};
