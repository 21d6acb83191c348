#pragma once

#include "platform/object/Console.h"

#include <mutex>

namespace Vesk::Testing {

/// Records what reaches the engine's console, ZLogger's lines included. While one exists, an error that the frame loop
/// catches does not fail the test.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    std::vector<std::string> lines() const;
    /// How many lines hold this text.
    int Count(std::string_view text) const;

    static bool IsListening() { return _instances > 0; }

private:
    void Record(const std::string& message, const std::string& stack, LogType type);

    static inline std::atomic<int> _instances = 0;

    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

} // namespace Vesk::Testing
