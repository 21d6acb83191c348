/*
 * Asks the allocator, the kernel, the graphics device and the Lua side anew at each call; nothing
 * is cached.
 */
#include "platform/device/MemoryFigures.h"

#include "platform/graphics/gles/Device.h"
#include "platform/script/LuaVm.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace Vesk {

int64_t MemoryFigures::totalAllocatedMemory() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are not part of the arena figures, so hblkhd is
    // added here and in the reserved total.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

int64_t MemoryFigures::totalReservedMemory() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.arena + info.hblkhd);
}

int64_t MemoryFigures::residentMemory() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    long long pages = 0;
    long long resident = 0;
    const bool read = std::fscanf(file, "%lld %lld", &pages, &resident) == 2;
    std::fclose(file);
    // The file counts in pages, its second number being the resident ones: 1000 pages of 4096
    // bytes give 4096000.
    return read ? resident * sysconf(_SC_PAGESIZE) : 0;
}

int MemoryFigures::liveGraphicsObjects() {
    return Device::statistics().liveObjects;
}

int64_t MemoryFigures::scriptHeapMemory() {
    return LuaVm::totalMemoryInUse();
}

} // namespace Vesk
