#pragma once

#include <cstdio>
#include <string>

namespace Vesk {

/// Where deterministic code reports an error. That code builds with the standard library alone, so it cannot see the
/// logger, which puts itself here.
struct DetLog {
    static inline void (*Error)(const std::string& message) = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
    };
};

} // namespace Vesk
