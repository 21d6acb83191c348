#pragma once

#include <cstdio>
#include <string>

namespace Vesk {

/// Where deterministic code logs. That code builds with the standard library alone, so it cannot see the logger, which
/// puts itself here.
struct DetLog {
    using Sink = void (*)(const std::string& message);

    static void Print(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

    static inline Sink Info = Print;
    static inline Sink Warning = Print;
    static inline Sink Error = Print;
};

} // namespace Vesk
