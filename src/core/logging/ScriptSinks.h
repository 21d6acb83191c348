#pragma once

#include "core/logging/BaseLogger.h"

namespace Vesk {

/// The log sinks that are Lua functions. Workers log too but must not touch Lua, so these stand behind one native sink
/// that carries a worker's lines over to the main thread.
class ScriptSinks {
public:
    static bool Accepts(const BaseLogger::LogMsgCallback& sink);

    /// Main thread only. False for a sink that is here already.
    static bool Add(const BaseLogger::LogMsgCallback& sink);
    static void Remove(const BaseLogger::LogMsgCallback& sink);
    /// Forgets them all, for the logger's release, which drops the sink that carries their lines.
    static void Clear();
};

} // namespace Vesk
