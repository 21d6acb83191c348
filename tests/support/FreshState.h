#pragma once

#include "core/logging/ZLogger.h"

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

} // namespace Vesk::Testing
