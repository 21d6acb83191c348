#pragma once

#include "platform/object/Delegate.h"

#include <string_view>

namespace Vesk {

enum class SCRIPT_CLASS("Stage") LogType { Error, Assert, Warning, Log, Exception };

/// The engine's own log: standard error, and an event that sees every message. Any thread may use it.
class SCRIPT_CLASS("Stage") Console {
public:
    /// Runs on the thread that logged. What a listener logs in turn is printed but raises no further event.
    using Listener = Delegate<void(const std::string& message, const std::string& stack, LogType type)>;

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    NO_SCRIPT static void LogException(const std::exception& error);

    NO_SCRIPT static void AddListener(const Listener& listener);
    NO_SCRIPT static void RemoveListener(const Listener& listener);
};

/// Runs a call that the engine makes into game code. An error ends that call only, and is logged.
template <class F>
bool Guarded(F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        Console::LogException(error);
        return false;
    }
}

} // namespace Vesk
