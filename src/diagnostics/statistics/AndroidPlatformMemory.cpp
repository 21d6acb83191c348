#include "diagnostics/statistics/AndroidPlatformMemory.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace Vesk {
namespace {

/// The kernel's files report a size of 0 to a plain length query, so they are read as a stream.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
}

} // namespace

uint64_t AndroidPlatformMemory::ReadValue(std::string_view text, std::string_view key) {
    const size_t start = text.find(key);
    if (start == text.npos)
        return 0;
    const size_t from = start + key.size();
    const size_t end = text.find(" kB\n", from);
    if (end == text.npos)
        return 0;
    std::string_view value = text.substr(from, end - from);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    uint64_t number = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && rest == value.data() + value.size() && !value.empty() ? number : 0;
}

PlatformMemoryStats AndroidPlatformMemory::GetStats() {
    PlatformMemoryStats& stats = m_memoryStats;
    if (const std::string meminfo = ReadAll(meminfoPath); !meminfo.empty()) {
        stats.AvailablePhysical = ReadValue(meminfo, "MemAvailable:");
        stats.AvailableVirtual = ReadValue(meminfo, "SwapFree:");
        // Older kernels have no estimate of their own.
        if (stats.AvailablePhysical == 0) {
            stats.TotalPhysical = ReadValue(meminfo, "MemTotal:");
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
    stats.PeakUsedVirtual = std::max(stats.PeakUsedVirtual, stats.UsedVirtual);
    stats.PeakUsedPhysical = std::max(stats.PeakUsedPhysical, stats.UsedPhysical);
    return stats;
}

} // namespace Vesk
