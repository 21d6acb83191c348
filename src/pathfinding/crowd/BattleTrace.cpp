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
    // Read after the items: a script's item gives its text through its own code, which may clear or replace the sink.
    // Held, since the sink may clear or replace itself.
    if (const auto sink = zhan_log_func)
        sink(texts);
}

void BattleTrace::Deliver(const std::vector<std::string>& texts) {
    std::optional<std::string> error;
    if (zhanLogWatch.IsAnyRedirected()) {
        try {
            Zhan_Log(std::vector<Any>(texts.begin(), texts.end()));
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
    } else {
        // What `Zhan_Log` does with texts, held, since the sink may clear or replace itself.
        const auto sink = zhan_log_func;
        error = GuardedCall(sink, texts);
    }
    if (error)
        ZLogger::Error("The battle trace's sink failed at \"{0}\": {1}", texts.front(), *error);
}

void BattleTrace::LogFailure(const char* call, const std::exception& error) {
    ZLogger::Error("{0} failed: {1}", call, error.what());
}

} // namespace Vesk
