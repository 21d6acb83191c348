/*
 * Captures the calling thread's stack as text and turns linker symbols into readable names.
 */
#include "platform/object/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace Vesk {
namespace {

std::string DescribeFrame(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info))
        return fmt::format("{}", address);
    if (info.dli_sname)
        return Demangle(info.dli_sname);
    std::string_view file = info.dli_fname;
    // Without a symbol, the offset from where the file was loaded still identifies the place,
    // whatever address the file got in this run.
    return fmt::format("{}+{:#x}", file.substr(file.rfind('/') + 1),
                       static_cast<char*>(address) - static_cast<char*>(info.dli_fbase));
}

} // namespace

[[gnu::noinline]] std::string CaptureStackTrace(int skip) {
    // dladdr searches the whole symbol table, and an error that repeats every frame asks for the same frames.
    static std::mutex mutex;
    // Shared by all threads, so it is touched only under the mutex.
    static std::unordered_map<void*, std::string> known;

    void* frames[64];
    const int count = backtrace(frames, std::size(frames));

    std::scoped_lock lock(mutex);
    std::string text;
    // The extra 1 leaves out this function's own frame, which noinline guarantees is there.
    for (int i = skip + 1; i < count; ++i) {
        auto [frame, isNew] = known.try_emplace(frames[i]);
        if (isNew)
            frame->second = DescribeFrame(frames[i]);
        text += "  at " + frame->second + '\n';
    }
    return text;
}

std::string Demangle(const char* symbol) {
    // The demangler allocates its result with malloc, hence std::free, and gives null for what it
    // cannot read.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, nullptr), std::free);
    return name ? name.get() : symbol;
}

} // namespace Vesk
