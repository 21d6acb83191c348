#pragma once

#include "core/logging/ZLogger.h"

#include <string>

// For tests that share their process with others: each puts back what the program has when it starts.

namespace Vesk::Testing {

/// Destroys at once what earlier tests left in the loaded scenes, so that a test meets none of their cameras, overlays
/// or components. The persistent scene keeps its objects, which the singletons that live there hold.
void DestroyLoadedSceneObjects();

/// A logger as the program starts it, after a release at quit for one: a file, every level, the stack shown, lines
/// written and repeats held back. Inline, since the tests of the platform link no logger.
inline void RestartLogger() {
    BaseLogger::Init();
    ZLogger::SetFilterState(true);
    ZLogger::SetLogLevels(static_cast<LogLevel>(63));
    ZLogger::SetShowStackState(true);
    ZLogger::SetWriteState(true);
}

/// Empties the logger's memory of the lines it let through, so that a test that runs after another, or twice, sees
/// its own lines written rather than held back as repeats. Inline, for the same reason.
inline void ForgetLoggedLines() {
    for (int i = 0; i < ZLogger::MAX_CACHE_QUEUE_NUM; ++i)
        ZLogger::HashString("\x01 a line that no test logs " + std::to_string(i));
}

} // namespace Vesk::Testing
