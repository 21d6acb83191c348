#pragma once

#include "platform/object/Delegate.h"

#include <string>

namespace Vesk {

/// Where the statistics module logs: through a callback of each severity, or through the console when none is set or
/// the callback raises.
class SCRIPT_CLASS("PerformanceStatic") Logger {
public:
    using LogAction = Delegate<void(const std::string& text)>;

    static inline bool DebugMode = false;
    static inline LogAction ActionDebug;
    static inline LogAction ActionWarning;
    static inline LogAction ActionError;

    static void Debug(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
};

} // namespace Vesk
