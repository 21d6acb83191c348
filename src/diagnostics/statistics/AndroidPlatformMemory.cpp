/*
 * Each call reads both kernel files afresh into a member that outlives the call, so a failed read
 * returns the figures of an earlier one. The numbers are stored as found, in kB.
 */
#include "diagnostics/statistics/AndroidPlatformMemory.h"

#include "platform/io/File.h"
#include "platform/object/Text.h"

#include <algorithm>

namespace Vesk {
namespace {

/// "" for a file that cannot be read, so that its fields keep their values.
std::string ReadAll(const std::string& path) {
    try {
        return ReadTextFile(path);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

uint64_t AndroidPlatformMemory::ReadValue(std::string_view text, std::string_view key) {
    // The first match counts, even inside a longer name: "Cached:" is also part of "SwapCached:",
    // which the kernel lists later.
    const size_t start = text.find(key);
    if (start == text.npos)
        return 0;
    const size_t from = start + key.size();
    const size_t end = text.find(" kB\n", from);
    if (end == text.npos)
        return 0;
    const std::optional<int64_t> number = ParseInt64(text.substr(from, end - from));
    // A negative number gives 0, since the cast would wrap it to a huge value.
    return number && *number >= 0 ? static_cast<uint64_t>(*number) : 0;
}

PlatformMemoryStats AndroidPlatformMemory::GetStats() {
    PlatformMemoryStats& stats = m_memoryStats;
    if (const std::string meminfo = ReadAll(meminfoPath); !meminfo.empty()) {
        stats.AvailablePhysical = ReadValue(meminfo, "MemAvailable:");
        stats.AvailableVirtual = ReadValue(meminfo, "SwapFree:");
        // Older kernels have no estimate of their own.
        if (stats.AvailablePhysical == 0) {
            stats.TotalPhysical = ReadValue(meminfo, "MemTotal:");
            // With 500 free, 300 cached and 4000 in total this gives 800; the total is the upper
            // limit.
            stats.AvailablePhysical =
                std::min(ReadValue(meminfo, "MemFree:") + ReadValue(meminfo, "Cached:"), stats.TotalPhysical);
        }
    }
    if (const std::string status = ReadAll(statusPath); !status.empty()) {
        stats.PeakUsedVirtual = ReadValue(status, "VmPeak:");
        stats.UsedVirtual = ReadValue(status, "VmSize:");
        stats.PeakUsedPhysical = ReadValue(status, "VmHWM:");
        stats.UsedPhysical = ReadValue(status, "VmRSS:");
    }
    // A peak missing from the file reads as 0 and is raised to the current use.
    stats.PeakUsedVirtual = std::max(stats.PeakUsedVirtual, stats.UsedVirtual);
    stats.PeakUsedPhysical = std::max(stats.PeakUsedPhysical, stats.UsedPhysical);
    return stats;
}

} // namespace Vesk
