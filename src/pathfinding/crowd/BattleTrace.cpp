#include "pathfinding/crowd/BattleTrace.h"

#include "platform/object/Any.h"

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

} // namespace Vesk
