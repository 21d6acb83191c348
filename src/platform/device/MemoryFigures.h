#pragma once

#include "platform/object/Marks.h"

#include <cstdint>

namespace Vesk {

/// What the process uses, in bytes: what the allocator has handed out and holds from the system, and what the kernel
/// counts as resident.
class SCRIPT_CLASS("Stage") MemoryFigures {
public:
    PROPERTY static int64_t totalAllocatedMemory();
    PROPERTY static int64_t totalReservedMemory();
    /// From "/proc/self/statm"; 0 where it cannot be read.
    PROPERTY static int64_t residentMemory();
    /// Not bytes: how many objects the graphics driver holds for the process, such as textures, buffers and programs.
    PROPERTY static int liveGraphicsObjects();
    /// What the scripts' heaps hold, over every Lua state that is open.
    PROPERTY static int64_t scriptHeapMemory();
};

} // namespace Vesk
