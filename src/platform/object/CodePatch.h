#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Error.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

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
    /// build is refused before any of its code runs. One that names a function that the program lacks or that is not
    /// patchable is refused whole once it is loaded: nothing of it is redirected, though its initialisers have run.
    static int Load(ByteView patch);
    /// Gives every function that patches have redirected its own code back, and gives their number. The patches stay
    /// loaded, since code of theirs may still be on a stack. Whoever chooses the patches anew starts with this, so that
    /// a patch left out of the new choice no longer runs.
    static int RestoreAll();

    /// Whether a function of the program can be redirected.
    static bool IsPatchable(const void* function);
    /// Whether any patch has redirected a function. A short cut that does the work of patchable functions without
    /// calling them takes the short cut only while none of them is redirected, so that a patch reaches every caller:
    /// a `RedirectionWatch` of those functions tells.
    static bool HasRedirected();
    /// Whether a patch has redirected this function of the program.
    static bool IsRedirected(const void* function);
    /// How many times patches have redirected functions, or had them given back, so far. Whoever keeps an answer of
    /// `IsRedirected` asks again once this has changed.
    static uint32_t redirectingLoads() { return _redirectingLoads.load(std::memory_order_relaxed); }

    /// The code of a function or of a method that is not virtual, as `IsRedirected` takes it.
    template <class Function>
    static const void* CodeOf(Function function) {
        if constexpr (std::is_member_function_pointer_v<Function>) {
            // Such a pointer holds the method's address in its first word, and an adjustment of the object after it.
            static_assert(sizeof function == 2 * sizeof(void*));
            const void* code;
            std::memcpy(&code, &function, sizeof code);
            return code;
        } else {
            return reinterpret_cast<const void*>(function);
        }
    }

private:
    static inline std::atomic<uint32_t> _redirectingLoads = 0;
};

/// Whether any function of a set has been redirected, for a short cut that does their work without calling them and
/// must give way once a patch has replaced one. It looks at the functions again only after a patch has loaded, so
/// asking costs a load and a comparison. Main thread only.
class RedirectionWatch {
public:
    RedirectionWatch(std::initializer_list<const void*> functions) : _functions(functions) {}

    bool IsAnyRedirected() const {
        if (const uint32_t loads = CodePatch::redirectingLoads(); loads != _seenLoads) [[unlikely]] {
            _isAnyRedirected = std::ranges::any_of(_functions, &CodePatch::IsRedirected);
            _seenLoads = loads;
        }
        return _isAnyRedirected;
    }

private:
    std::vector<const void*> _functions;
    mutable uint32_t _seenLoads = 0;
    mutable bool _isAnyRedirected = false;
};

} // namespace Vesk
