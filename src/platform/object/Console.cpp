#include "platform/object/Console.h"

#include <cstdio>
#include <mutex>

namespace Vesk {
namespace {

std::mutex listenersMutex;
constinit Multicast<void(const std::string&, const std::string&, LogType)> listeners;

void Publish(const std::string& message, const std::string& stack, LogType type) {
    const std::string line = message + (message.ends_with('\n') ? "" : "\n") + (stack.empty() ? "" : stack + '\n');
    std::fwrite(line.data(), 1, line.size(), stderr);

    thread_local bool isPublishing = false;
    if (std::exchange(isPublishing, true))
        return;
    std::unique_lock lock(listenersMutex);
    const auto current = listeners;
    lock.unlock();
    current.ForEach([&](const Console::Listener& listener) { Guarded([&] { listener(message, stack, type); }); });
    isPublishing = false;
}

} // namespace

void Console::Log(const std::string& message) {
    Publish(message, "", LogType::Log);
}

void Console::LogWarning(const std::string& message) {
    Publish(message, "", LogType::Warning);
}

void Console::LogError(const std::string& message) {
    Publish(message, "", LogType::Error);
}

void Console::LogException(const std::exception& error) {
    // A Lua error carries its traceback in its message; the event has a place of its own for that.
    const std::string text = ReadableName(typeid(error)) + ": " + error.what();
    const size_t traceback = text.find("\nstack traceback:");
    if (traceback == text.npos)
        return Publish(text, "", LogType::Exception);
    Publish(text.substr(0, traceback), text.substr(traceback + 1), LogType::Exception);
}

void Console::AddListener(const Listener& listener) {
    std::scoped_lock lock(listenersMutex);
    listeners += listener;
}

void Console::RemoveListener(const Listener& listener) {
    std::scoped_lock lock(listenersMutex);
    listeners -= listener;
}

} // namespace Vesk
