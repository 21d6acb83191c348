#include "diagnostics/statistics/Logger.h"

#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

/// A script's callback that raises must not stop the report that logs through it: the text then goes to the console,
/// with what the callback said.
void Write(const Logger::LogAction& action, const std::string& text, void (*console)(const std::string&)) {
    if (!action)
        return console(text);
    try {
        action(text);
    } catch (const std::exception& error) {
        console(text);
        Console::LogError(Format("[PerformanceStatic.Logger] the log callback failed: {0}", error.what()));
    }
}

} // namespace

void Logger::Debug(const std::string& text) {
    Write(ActionDebug, text, &Console::Log);
}

void Logger::Warning(const std::string& text) {
    Write(ActionWarning, text, &Console::LogWarning);
}

void Logger::Error(const std::string& text) {
    Write(ActionError, text, &Console::LogError);
}

} // namespace Vesk
