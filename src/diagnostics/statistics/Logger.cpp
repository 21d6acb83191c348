#include "diagnostics/statistics/Logger.h"

#include "platform/object/Console.h"

namespace Vesk {

void Logger::Debug(const std::string& text) {
    if (ActionDebug)
        return ActionDebug(text);
    Console::Log(text);
}

void Logger::Warning(const std::string& text) {
    if (ActionWarning)
        return ActionWarning(text);
    Console::LogWarning(text);
}

void Logger::Error(const std::string& text) {
    if (ActionError)
        return ActionError(text);
    Console::LogError(text);
}

} // namespace Vesk
