#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// The severity of a line, or a mask of several.
enum class SCRIPT_CLASS("Brenn.BrennEngine.Base") LogLevel {
    NONE = 0,
    DEBUG = 1,
    INFO = 2,
    WARNING = 4,
    ERROR = 8,
    EXCEPT = 16,
    CRITICAL = 32,
};

constexpr LogLevel operator|(LogLevel a, LogLevel b) {
    return static_cast<LogLevel>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr bool HasLevel(LogLevel mask, LogLevel level) {
    return (static_cast<int>(mask) & static_cast<int>(level)) != 0;
}

} // namespace Vesk
