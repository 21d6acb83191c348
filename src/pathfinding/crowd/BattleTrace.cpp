#include "pathfinding/crowd/BattleTrace.h"

#include "core/logging/ZLogger.h"
#include "platform/object/Any.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

void BattleTrace::Zhan_Log(const std::optional<std::vector<Any>>& list) {
    if (!zhan_log_func)
        return;
    if (!list || std::ranges::any_of(*list, &Any::IsNone))
        throw ArgumentError("A trace line and its items cannot be none");

    std::vector<std::string> texts;
    for (const Any& item : *list)
        texts.push_back(item.ToString());
    zhan_log_func(texts);
}

void BattleTrace::Deliver(const std::vector<std::string>& texts) {
    // Held, since the sink may clear or replace itself.
    const auto sink = zhan_log_func;
    if (const auto error = GuardedCall(sink, texts))
        ZLogger::Error("The battle trace's sink failed at \"{0}\": {1}", texts.front(), *error);
}

} // namespace Vesk
