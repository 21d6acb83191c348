#include "platform/object/CodePatch.h"

#include "platform/object/Format.h"
#include "platform/object/Marks.h"
#include "platform/object/ScopeExit.h"

#include <dlfcn.h>
#include <elf.h>
#include <fmt/format.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace Vesk {

/// The padding that the compiler puts at the entry of every patchable function: others are compared with this one's.
PATCHABLE int CodePatchReference(int value);
int CodePatchReference(int value) {
    return value + 1;
}

namespace {

constexpr size_t padding = 16;

/// Patches load on the main thread, before the code they redirect runs on another.
std::atomic<bool> hasRedirected = false;

/// The padding of each function that a patch has redirected, as the program had it, for `RestoreAll`.
std::vector<std::pair<void*, std::array<uint8_t, padding>>>& Originals() {
    static std::vector<std::pair<void*, std::array<uint8_t, padding>>> originals;
    return originals;
}

/// The jump that replaces the padding.
std::array<uint8_t, padding> JumpTo(const void* destination) {
    std::array<uint8_t, padding> code{};
    const auto address = reinterpret_cast<uint64_t>(destination);
#if defined(__x86_64__)
    // movabs rax, address; jmp rax; then int3 up to the end.
    code.fill(0xCC);
    code[0] = 0x48;
    code[1] = 0xB8;
    std::memcpy(&code[2], &address, sizeof address);
    code[10] = 0xFF;
    code[11] = 0xE0;
#elif defined(__aarch64__)
    // ldr x16, 8; br x16; .quad address
    const uint32_t load = 0x58000050, branch = 0xD61F0200;
    std::memcpy(&code[0], &load, 4);
    std::memcpy(&code[4], &branch, 4);
    std::memcpy(&code[8], &address, sizeof address);
#else
#error "Code patches need a jump for this processor"
#endif
    return code;
}

/// Where the padding starts. A build that checks the types of indirect calls puts a short jump over the type's data at
/// the entry, and the padding after it, so that the jump must stay.
size_t PaddingOffset(const uint8_t* code) {
#if defined(__x86_64__)
    return code[0] == 0xEB ? 2u + code[1] : 0u;
#else
    return 0;
#endif
}

bool IsOurJump(const uint8_t* code) {
#if defined(__x86_64__)
    return code[0] == 0x48 && code[1] == 0xB8 && code[10] == 0xFF && code[11] == 0xE0;
#else
    uint32_t load, branch;
    std::memcpy(&load, code, 4);
    std::memcpy(&branch, code + 4, 4);
    return load == 0x58000050 && branch == 0xD61F0200;
#endif
}

void Write(void* function, const std::array<uint8_t, padding>& code) {
    const long page = sysconf(_SC_PAGESIZE);
    const auto start = reinterpret_cast<uintptr_t>(function) & ~static_cast<uintptr_t>(page - 1);
    const size_t length = reinterpret_cast<uintptr_t>(function) + padding - start;
    // The page that holds the code is found by masking its address, so it is an integer on the way.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (mprotect(reinterpret_cast<void*>(start), length, PROT_READ | PROT_WRITE | PROT_EXEC) != 0)
        throw PatchError(Format("The code at {0} cannot be made writable", reinterpret_cast<uintptr_t>(function)));
    std::memcpy(function, code.data(), code.size());
    mprotect(reinterpret_cast<void*>(start), length, PROT_READ | PROT_EXEC); // NOLINT(performance-no-int-to-ptr)
    __builtin___clear_cache(static_cast<char*>(function), static_cast<char*>(function) + padding);
}

std::string BuildField(std::string_view buildId) {
    std::string field(buildId.substr(0, CodePatch::BUILD_FIELD));
    field.resize(CodePatch::BUILD_FIELD, '-');
    return field;
}

size_t FindMark(ByteView bytes, size_t from = 0) {
    const std::string_view text = AsText(bytes);
    return text.find(CodePatch::BUILD_MARK, from);
}

bool IsInProgram(const void* address) {
    Dl_info info{};
    Dl_info program{};
    return dladdr(address, &info) != 0 && dladdr(reinterpret_cast<const void*>(&CodePatchReference), &program) != 0 &&
           info.dli_fbase == program.dli_fbase;
}

} // namespace

std::string CodePatch::ProgramBuildId() {
    static const std::string id = [] {
        std::string found;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                auto& result = *static_cast<std::string*>(data);
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& header = info->dlpi_phdr[i];
                    if (header.p_type != PT_NOTE)
                        continue;
                    // The loader gives a module's base and its headers' offsets as integers.
                    // NOLINTNEXTLINE(performance-no-int-to-ptr)
                    const auto* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + header.p_vaddr);
                    const uint8_t* end = at + header.p_memsz;
                    while (at + sizeof(ElfW(Nhdr)) <= end) {
                        const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
                        const uint8_t* name = at + sizeof *note;
                        const uint8_t* description = name + ((note->n_namesz + 3) & ~3u);
                        if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
                            std::memcmp(name, "GNU", 4) == 0) {
                            for (uint32_t b = 0; b < note->n_descsz; ++b)
                                result += fmt::format("{:02x}", description[b]);
                            return 1;
                        }
                        at = description + ((note->n_descsz + 3) & ~3u);
                    }
                }
                return 1; // Only the program itself, which comes first.
            },
            &found);
        return found;
    }();
    return id;
}

Bytes CodePatch::Stamp(ByteView patch, std::string_view buildId) {
    const size_t at = FindMark(patch);
    if (at == std::string_view::npos || FindMark(patch, at + 1) != std::string_view::npos ||
        at + BUILD_MARK.size() + BUILD_FIELD > patch.size())
        throw PatchError("The patch has no single build field");
    Bytes stamped(patch.begin(), patch.end());
    const std::string field = BuildField(buildId);
    std::memcpy(stamped.data() + at + BUILD_MARK.size(), field.data(), field.size());
    return stamped;
}

bool CodePatch::HasRedirected() {
    return hasRedirected.load(std::memory_order_relaxed);
}

bool CodePatch::IsRedirected(const void* function) {
    if (!function || !IsInProgram(function))
        return false;
    const auto* code = static_cast<const uint8_t*>(function);
    return IsOurJump(code + PaddingOffset(code));
}

bool CodePatch::IsPatchable(const void* function) {
    if (!function || !IsInProgram(function))
        return false;
    const auto* code = static_cast<const uint8_t*>(function);
    const auto* reference = reinterpret_cast<const uint8_t*>(&CodePatchReference);
    code += PaddingOffset(code);
    reference += PaddingOffset(reference);
    return std::memcmp(code, reference, padding) == 0 || IsOurJump(code);
}

int CodePatch::Load(ByteView patch) {
    // The build is read from the bytes before they are loaded, since loading runs the patch's initialisers.
    const size_t at = FindMark(patch);
    const std::string expected = BuildField(ProgramBuildId());
    if (at == std::string_view::npos || at + BUILD_MARK.size() + BUILD_FIELD > patch.size() ||
        AsText(patch).substr(at + BUILD_MARK.size(), BUILD_FIELD) != expected)
        throw PatchError("The patch was made for another build");

    // The loader takes a path that names a library it holds for that library: a patch kept from an earlier load
    // stays under the number of the memory file it came from, so a new patch is staged under a number that names none.
    std::vector<int> descriptors;
    const ScopeExit closeFiles([&descriptors] {
        for (const int descriptor : descriptors)
            close(descriptor);
    });
    int descriptor = -1;
    for (;;) {
        descriptor = memfd_create("vesk-patch", MFD_CLOEXEC);
        if (descriptor < 0)
            throw PatchError("No memory file for the patch");
        descriptors.push_back(descriptor);
        void* held = dlopen(Format("/proc/self/fd/{0}", descriptor).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!held)
            break;
        dlclose(held);
    }
    for (size_t written = 0; written < patch.size();) {
        const ssize_t count = write(descriptor, patch.data() + written, patch.size() - written);
        if (count <= 0)
            throw PatchError("The patch cannot be staged");
        written += static_cast<size_t>(count);
    }
    void* library = dlopen(Format("/proc/self/fd/{0}", descriptor).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw PatchError(Format("The patch does not load: {0}", dlerror()));
    bool keep = false;
    const ScopeExit unload([&] {
        if (!keep)
            dlclose(library);
    });

    const auto* build = static_cast<const char*>(dlsym(library, "vesk_patch_build"));
    if (!build || std::string_view(build).substr(BUILD_MARK.size()) != expected)
        throw PatchError("The patch was made for another build");
    const auto* entries = static_cast<const PatchEntry*>(dlsym(library, "vesk_patch_entries"));
    if (!entries)
        throw PatchError("The patch has no table of functions");

    std::vector<std::pair<void*, const void*>> redirections;
    void* program = dlopen(nullptr, RTLD_NOW);
    for (const PatchEntry* entry = entries; entry->target; ++entry) {
        void* target = dlsym(program, entry->target);
        if (!target || !IsPatchable(target))
            throw PatchError(Format("The patch names an unknown or unpatchable function {0}", entry->target));
        if (!entry->replacement)
            throw PatchError(Format("The patch gives no code for {0}", entry->target));
        redirections.emplace_back(target, entry->replacement);
    }
    // Set before the jumps are written, so that no caller's short cut runs past a function that is already redirected.
    if (!redirections.empty())
        hasRedirected.store(true, std::memory_order_relaxed);
    for (const auto& [target, replacement] : redirections) {
        auto* at = static_cast<uint8_t*>(target) + PaddingOffset(static_cast<const uint8_t*>(target));
        if (!IsOurJump(at)) {
            std::array<uint8_t, padding> original{};
            std::memcpy(original.data(), at, padding);
            Originals().emplace_back(at, original);
        }
        Write(at, JumpTo(replacement));
    }
    if (!redirections.empty())
        _redirectingLoads.fetch_add(1, std::memory_order_relaxed);
    keep = true;
    return static_cast<int>(redirections.size());
}

int CodePatch::RestoreAll() {
    auto& originals = Originals();
    const int count = static_cast<int>(originals.size());
    while (!originals.empty()) {
        Write(originals.back().first, originals.back().second);
        originals.pop_back();
    }
    hasRedirected.store(false, std::memory_order_relaxed);
    if (count > 0)
        _redirectingLoads.fetch_add(1, std::memory_order_relaxed);
    return count;
}

} // namespace Vesk
