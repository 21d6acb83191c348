#pragma once

#include "platform/script/LuaVm.h"

#include <cstdlib>

namespace Vesk::Testing {

/// While it lives, the Lua states made get their memory from the C heap through this, and it refuses every growing
/// request from the one that `countdown` reaches 0 at: Lua asks once more after a full collection. Lua lets only
/// growth fail. The states must be closed before it ends.
struct RefusingAllocator {
    int64_t countdown = -1;
    /// Whether any request was refused since the last `Disarm`.
    bool refused = false;
    bool refusing = false;

    RefusingAllocator() { LuaVm::UseAllocator(Allocate, this); }
    ~RefusingAllocator() { LuaVm::UseAllocator(nullptr, nullptr); }
    RefusingAllocator(const RefusingAllocator&) = delete;
    RefusingAllocator& operator=(const RefusingAllocator&) = delete;

    void Arm(int64_t after) {
        countdown = after;
        refused = refusing = false;
    }

    void Disarm() {
        countdown = -1;
        refusing = false;
    }

    static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize) {
        auto& allocator = *static_cast<RefusingAllocator*>(self);
        if (newSize == 0) {
            std::free(block);
            return nullptr;
        }
        const bool grows = newSize > (block ? oldSize : 0);
        if (grows && (allocator.refusing || (allocator.countdown >= 0 && allocator.countdown-- == 0))) {
            allocator.refused = allocator.refusing = true;
            return nullptr;
        }
        return std::realloc(block, newSize);
    }
};

} // namespace Vesk::Testing
