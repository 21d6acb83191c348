#pragma once

#include "platform/object/Marks.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_SLAB_OFF 1
#endif
#endif

namespace Vesk {

/// Memory for the objects of one class that a loop visits by the hundreds each frame. Objects made one after another
/// lie side by side in blocks, so that such a walk stays on few pages and the processor can fetch ahead, where the
/// general heap would scatter them among everything made in between. A freed place is handed out again first. Blocks
/// are never given back: the classes that use this keep their objects in pools anyway.
///
/// A class opts in with `VESK_SLAB_ALLOCATED(Class)` in its body; classes derived from it must be final or opt in
/// themselves, since a larger object goes to the general heap. Under the address sanitizer every object is an
/// allocation of its own, so that overruns and uses after freeing are still caught.
template <size_t Size, size_t Align>
class Slab {
public:
    static void* Take(size_t size) {
#ifndef VESK_SLAB_OFF
        if (size == Size) {
            const std::lock_guard lock(Mutex());
            std::vector<void*>& free = Free();
            if (free.empty())
                Refill(free);
            void* place = free.back();
            free.pop_back();
            return place;
        }
#endif
        return ::operator new(size, std::align_val_t(Align));
    }

    static void Give(void* place, size_t size) noexcept {
#ifndef VESK_SLAB_OFF
        if (size == Size) {
            const std::lock_guard lock(Mutex());
            // Reserved when the block was made, so this never allocates.
            Free().push_back(place);
            return;
        }
#endif
        ::operator delete(place, std::align_val_t(Align));
    }

private:
    static constexpr size_t Stride = (Size + Align - 1) / Align * Align;
    static constexpr size_t PerBlock = Stride >= 4096 ? 8 : 32768 / Stride;

    /// Makes a block and lists its places so that they are taken in order of address.
    static void Refill(std::vector<void*>& free) {
        auto* block = static_cast<std::byte*>(::operator new(Stride* PerBlock, std::align_val_t(Align)));
        ++BlockCount();
        free.reserve(BlockCount() * PerBlock);
        for (size_t i = PerBlock; i-- > 0;)
            free.push_back(block + i * Stride);
    }

    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<void*>& Free() {
        // Never destroyed: objects may be freed by other static destructors at exit.
        static auto* free = new std::vector<void*>();
        return *free;
    }
    static size_t& BlockCount() {
        static size_t count = 0;
        return count;
    }
};

} // namespace Vesk

/// Puts the objects of `Class` in a `Slab` of their own.
#define VESK_SLAB_ALLOCATED(Class)                                                                                     \
    NO_SCRIPT static void* operator new(size_t size) {                                                                 \
        return ::Vesk::Slab<sizeof(Class), alignof(Class)>::Take(size);                                                \
    }                                                                                                                  \
    NO_SCRIPT static void operator delete(void* place, size_t size) noexcept {                                         \
        ::Vesk::Slab<sizeof(Class), alignof(Class)>::Give(place, size);                                                \
    }
