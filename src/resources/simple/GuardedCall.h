#pragma once

#include <exception>
#include <optional>
#include <string>

namespace Vesk {

/// Runs a caller's callback, unless it is none. Gives the message of its error, for the log line of whoever called.
template <class Callback, class... Args>
[[nodiscard]] std::optional<std::string> GuardedCall(const Callback& callback, const Args&... args) {
    try {
        if (callback)
            callback(args...);
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    }
}

} // namespace Vesk
