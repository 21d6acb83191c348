#pragma once

#include "platform/object/Object.h"

namespace Vesk {

/// Memory figures in kilobytes, as the operating system reports them.
struct SCRIPT_CLASS("PerformanceStatic") PlatformMemoryStats {
    uint64_t TotalPhysical = 0;
    uint64_t TotalVirtual = 0;
    uint64_t AvailablePhysical = 0;
    uint64_t AvailableVirtual = 0;
    uint64_t UsedPhysical = 0;
    uint64_t PeakUsedPhysical = 0;
    uint64_t UsedVirtual = 0;
    uint64_t PeakUsedVirtual = 0;
};

/// The memory probe of a platform that has none: every figure stays 0. One record lives with the probe and is
/// updated in place.
class SCRIPT_CLASS("PerformanceStatic") GenericPlatformMemory : public Object {
public:
    virtual PlatformMemoryStats GetStats() { return m_memoryStats; }

protected:
    PlatformMemoryStats m_memoryStats;
};

} // namespace Vesk
