#include "pathfinding/crowd/BattleTrace.h"

// The trace's delivery without the log, for a build of the battle code alone: the replay sets no sink, loads no patch,
// and its actors do not fail.

namespace Vesk {

void BattleTrace::Deliver(const std::vector<std::string>& texts) {
    if (const auto sink = zhan_log_func)
        sink(texts);
}

void BattleTrace::Zhan_Log(const std::optional<std::vector<Any>>&) {}

void BattleTrace::LogFailure(const char*, const std::exception&) {}

} // namespace Vesk
