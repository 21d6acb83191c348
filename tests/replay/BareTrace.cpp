#include "pathfinding/crowd/BattleTrace.h"

// The trace's delivery without the log, for a build of the battle code alone: the replay sets no sink.

namespace Vesk {

void BattleTrace::Deliver(const std::vector<std::string>& texts) {
    if (const auto sink = zhan_log_func)
        sink(texts);
}

} // namespace Vesk
