#include "core/logging/ScriptSinks.h"

#include "platform/object/Foreign.h"
#include "platform/tasks/FrameHook.h"
#include "platform/tasks/Workers.h"

#include <deque>
#include <mutex>

namespace Vesk {
namespace {

Multicast<void(const std::string&, LogLevel)> sinks;

/// The lines of other threads that wait for the main thread, oldest first, with what they hold and how many were
/// dropped to keep within the bounds.
struct Pending {
    std::mutex mutex;
    std::deque<std::pair<std::string, LogLevel>> lines;
    size_t bytes = 0;
    size_t dropped = 0;
};

Pending pending;

void CallAll(const std::string& text, LogLevel level) {
    sinks.ForEach([&](const BaseLogger::LogMsgCallback& sink) { BaseLogger::CallSink(sink, text, level); });
}

void Deliver() {
    std::unique_lock lock(pending.mutex);
    if (pending.lines.empty())
        return;
    const auto lines = std::exchange(pending.lines, {});
    const size_t dropped = std::exchange(pending.dropped, 0);
    pending.bytes = 0;
    lock.unlock();
    if (dropped > 0)
        Console::LogWarning(Format("{0}ScriptSinks dropped {1} lines of other threads, to keep up with them",
                                   BaseLogger::LOGGER_PREFIX, dropped));
    for (const auto& [text, level] : lines)
        CallAll(text, level);
}

/// Each frame rather than posted, since a quit drops what was posted and the lines would then wait for good.
const FrameHook deliverLines(FramePhase::Operations, Deliver);

void Relay(const std::string& text, LogLevel level) {
    if (IsMainThread())
        return CallAll(text, level);
    // A worker may log far faster than frames go by, so its lines wait in one bounded batch for the next frame; the
    // newest are kept, since the error that ends a flood comes last.
    std::scoped_lock lock(pending.mutex);
    pending.lines.emplace_back(text, level);
    pending.bytes += text.size();
    while (pending.lines.size() > 1 &&
           (pending.lines.size() > ScriptSinks::MostPendingLines || pending.bytes > ScriptSinks::MostPendingBytes)) {
        pending.bytes -= pending.lines.front().first.size();
        pending.lines.pop_front();
        ++pending.dropped;
    }
}

} // namespace

bool ScriptSinks::Accepts(const BaseLogger::LogMsgCallback& sink) {
    return dynamic_cast<Foreign*>(sink.HeldObject()) != nullptr;
}

bool ScriptSinks::Add(const BaseLogger::LogMsgCallback& sink) {
    if (sinks.Contains(sink))
        return false;
    if (!sinks)
        BaseLogger::RegisterLogMsgCallBack(Relay);
    sinks += sink;
    return true;
}

void ScriptSinks::Clear() {
    sinks.Clear();
    std::scoped_lock lock(pending.mutex);
    pending.lines.clear();
    pending.bytes = 0;
    pending.dropped = 0;
}

size_t ScriptSinks::PendingLines() {
    std::scoped_lock lock(pending.mutex);
    return pending.lines.size();
}

void ScriptSinks::Remove(const BaseLogger::LogMsgCallback& sink) {
    sinks -= sink;
    if (!sinks)
        BaseLogger::UnRegisterLogMsgCallBack(Relay);
}

} // namespace Vesk
