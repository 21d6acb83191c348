/*
 * Reads its facts from uname, /proc and sysconf, and asks again on each call. The settings can
 * replace the model, name and type, while the identifier lives in the preferences.
 */
#include "platform/device/SystemInfo.h"

#include "platform/device/Preferences.h"
#include "platform/device/Settings.h"
#include "platform/object/Text.h"

#include <fmt/format.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace Vesk {
namespace {

utsname Kernel() {
    // Zeroed first, so that a failing uname leaves empty texts and not random bytes.
    utsname names{};
    uname(&names);
    return names;
}

} // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    const std::string key = "device.identifier";
    std::string identifier = Preferences::GetString(key);
    // An empty stored text counts as missing and is replaced.
    if (identifier.empty()) {
        std::random_device source;
        // Four draws of 32 bits give 32 hex digits. The zero padding keeps that length: a draw of
        // 0x2a becomes 0000002a.
        identifier = fmt::format("{:08x}{:08x}{:08x}{:08x}", source(), source(), source(), source());
        Preferences::SetString(key, identifier);
    }
    return identifier;
}

std::string SystemInfo::operatingSystem() {
    const utsname kernel = Kernel();
    return fmt::format("{} {}", kernel.sysname, kernel.release);
}

std::string SystemInfo::operatingSystemFamily() {
    return Kernel().sysname;
}

std::string SystemInfo::deviceModel() {
    return Settings::GetString("device.model", Kernel().machine);
}

std::string SystemInfo::deviceName() {
    return Settings::GetString("device.name", Kernel().nodename);
}

std::string SystemInfo::deviceType() {
    return Settings::GetString("device.type", "Desktop");
}

std::string SystemInfo::processorType() {
    std::ifstream processors("/proc/cpuinfo");
    for (std::string line; std::getline(processors, line);)
        if (line.starts_with("model name"))
            return std::string(Trim(std::string_view(line).substr(line.find(':') + 1)));
    return Kernel().machine;
}

int SystemInfo::processorCount() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

int SystemInfo::systemMemorySize() {
    // The product is taken before the shift: 4194304 pages of 4096 bytes are 2^34 bytes, or 16384
    // MiB.
    return static_cast<int>(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) >> 20);
}

} // namespace Vesk
