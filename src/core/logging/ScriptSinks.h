#pragma once

#include "core/logging/BaseLogger.h"

namespace Vesk {

/// The log sinks that are Lua functions. Workers log too but must not touch Lua, so these stand behind one native sink
/// that carries a worker's lines over to the main thread.
class ScriptSinks {
public:
    /// The most lines, and bytes of them, that wait for the main thread; the oldest beyond these are dropped.
    static constexpr size_t MostPendingLines = 1000;
    static constexpr size_t MostPendingBytes = 8 << 20;

    static bool Accepts(const BaseLogger::LogMsgCallback& sink);

    /// Main thread only. False for a sink that is here already.
    static bool Add(const BaseLogger::LogMsgCallback& sink);
    static void Remove(const BaseLogger::LogMsgCallback& sink);
    /// Forgets them all, for the logger's release, which drops the sink that carries their lines.
    static void Clear();
    /// The lines of other threads that wait for the next frame.
    static size_t PendingLines();
};

} // namespace Vesk
