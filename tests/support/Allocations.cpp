/*
 * Counts heap allocations per thread, through a replaced global `operator new` in plain builds and
 * the sanitizer runtime's malloc hook otherwise.
 */
#include "support/Allocations.h"

#include "platform/graphics/Graphics.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int64_t allocations = 0;
}

int64_t Vesk::Testing::AllocationCount() {
    return allocations;
}

bool Vesk::Testing::AllocationsAreOurs() {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return !Graphics::isOpen();
#else
    return true;
#endif
}

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)

// The sanitizers own operator new, and call this hook from every allocation, `malloc` included.
extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t) {
    ++allocations;
}

#else

void* operator new(size_t size) {
    ++allocations;
    // `malloc(0)` may return null, which would be taken for exhausted memory, so a request for 0
    // bytes asks for 1.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

#endif
