#pragma once

#include "diagnostics/statistics/GenericPlatformMemory.h"

#include <string_view>

namespace Vesk {

/// Reads the figures from the kernel's text files: what the system has from "/proc/meminfo", what the process uses
/// from "/proc/self/status". A file that cannot be read leaves its fields as they were.
class SCRIPT_CLASS("PerformanceStatic") AndroidPlatformMemory final : public GenericPlatformMemory {
public:
    PlatformMemoryStats GetStats() override;

    /// The number between `key` and the next " kB\n"; 0 when either is missing or no number stands between them.
    NO_SCRIPT static uint64_t ReadValue(std::string_view text, std::string_view key);

    /// Tests point these at their own files.
    NO_SCRIPT static inline std::string meminfoPath = "/proc/meminfo";
    NO_SCRIPT static inline std::string statusPath = "/proc/self/status";
};

/// The Apple probe keeps the generic figures, all 0.
class SCRIPT_CLASS("PerformanceStatic") ApplePlatformMemory final : public GenericPlatformMemory {};

} // namespace Vesk
