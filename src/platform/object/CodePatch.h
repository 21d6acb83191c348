#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Error.h"

#include <string>

namespace Vesk {

/// One redirection in a patch: the linker's name of a `PATCHABLE` function of the program, and the function that
/// replaces it. A method's replacement takes the object as its first parameter.
struct PatchEntry {
    const char* target;
    const void* replacement;
};

/// What a patch's `vesk_patch_build` holds until it is stamped for a build.
#define VESK_PATCH_BUILD_PLACEHOLDER                                                                                   \
    "vesk-patch-build:"                                                                                                \
    "0000000000000000000000000000000000000000000000000000000000000000"

/// A patch was refused. Nothing of it was loaded or redirected.
class PatchError : public Error {
public:
    using Error::Error;
};

/// Code patches: shared objects loaded from bytes in memory that redirect functions marked `PATCHABLE`, for every
/// caller, native or script. A patch defines
///
///     extern "C" const char vesk_patch_build[] = VESK_PATCH_BUILD_PLACEHOLDER;
///     extern "C" const Vesk::PatchEntry vesk_patch_entries[] = {{"_ZN4Vesk...", (const void*)&Replacement}, {}};
///
/// and is stamped with the build of the program it was made for. Main thread only, before the code it redirects runs
/// on another thread.
class CodePatch {
public:
    static constexpr std::string_view BUILD_MARK = "vesk-patch-build:";
    static constexpr size_t BUILD_FIELD = 64;

    /// The running program's build, as the linker's identifier in hexadecimal digits.
    static std::string ProgramBuildId();
    /// A copy of a patch with its build field set. Throws PatchError for bytes without exactly one field.
    static Bytes Stamp(ByteView patch, std::string_view buildId);

    /// Checks and loads a patch, then redirects each of its functions, and gives their number. A patch for another
    /// build, or one that names a function that the program lacks or that is not patchable, is refused whole: its code
    /// never runs.
    static int Load(ByteView patch);

    /// Whether a function of the program can be redirected.
    static bool IsPatchable(const void* function);
    /// Whether any patch has redirected a function. A short cut that does the work of a patchable function without
    /// calling it takes the short cut only while none has, so that a patch reaches every caller.
    static bool HasRedirected();
};

} // namespace Vesk
