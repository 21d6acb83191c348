/*
 * Keeps loaded items under their paths and destroys unreferenced ones a little at a time. Three
 * maps describe the same entries: path to order, order to entry, and item to order. Adding fills
 * them together and `RemoveAt` takes an entry out of them together, so a change to one must reach
 * the others. `Update` needs repeated calls: one call starts a sweep, later ones advance it
 * through `StepClearup`, which keeps its place in `_curCheckOrder`. The sweep and both forms of
 * `Clearup` share `Evict`.
 */
#include "resources/manager/ResCachePool.h"

#include "core/game/TimeHelper.h"
#include "core/logging/ZLogger.h"

#include <climits>
#include <cmath>
#include <limits>

namespace Vesk {

void ResCachePool::SetUpdateParam(float checkTime, int checkDelMaxNum, float checkStepTime, int checkStepNum,
                                  float clearTime) {
    // A step that may destroy or examine no entry would never end its sweep, and no later sweep would start.
    const auto atLeastOne = [](int count, std::string_view name) {
        if (count < 1)
            ZLogger::Error("[RM.RCP.SUP] {0} must be 1 or more, not {1}: 1 is used", name, count);
        return std::max(count, 1);
    };
    // A time that is no number compares false with every clock: no sweep would start, step or evict again.
    const auto aNumber = [](float seconds, float current, float initial, std::string_view name) {
        if (!std::isnan(seconds))
            return seconds;
        // The current setting may be NaN itself, when `Update` passes back what a script wrote.
        // Then the initial value steps in, such as 30 for `CHECK_TIME`.
        const float used = std::isnan(current) ? initial : current;
        ZLogger::Error("[RM.RCP.SUP] {0} must be a number, not NaN: {1} is used", name, used);
        return used;
    };
    CHECK_TIME = aNumber(checkTime, CHECK_TIME, 30, "checkTime");
    CHECK_DEL_MAX_NUM = atLeastOne(checkDelMaxNum, "checkDelMaxNum");
    CHECK_STEP_TIME = aNumber(checkStepTime, CHECK_STEP_TIME, 0.3f, "checkStepTime");
    CHECK_STEP_NUM = atLeastOne(checkStepNum, "checkStepNum");
    CLEAR_TIME = aNumber(clearTime, CLEAR_TIME, 60, "clearTime");
}

// Also gives entries whose item is spent, unlike `OnlyGetResItem`. The pointer holds until that
// entry is erased, since other changes to the map do not move it.
const ResCachePool::StrResItemData* ResCachePool::Find(const std::string& resPath) const {
    const Order* order = FindValue(_pools, resPath);
    return order ? &_listPools.at(*order) : nullptr;
}

Ref<ResItem> ResCachePool::OnlyGetResItem(const std::string& resPath) const {
    const StrResItemData* entry = Find(resPath);
    // An item that its holder destroyed has no content left to give: the path loads again, as if it were not cached.
    return entry && !entry->item->_isSpent ? entry->item : nullptr;
}

Ref<ResItem> ResCachePool::RequestResItem(const std::string& resPath) {
    Ref<ResItem> item = OnlyGetResItem(resPath);
    if (item)
        item->RequestUse();
    return item;
}

void ResCachePool::AddResItem(const std::string& resPath, const Ref<ResItem>& item) {
    // A spent item still occupies its path, and the check below refuses a path that is taken.
    // Passing the item by value keeps it alive while its entry is erased.
    if (const StrResItemData* cached = Find(resPath); cached && cached->item->_isSpent)
        RemoveResItem(cached->item);
    if (_pools.contains(resPath))
        return ZLogger::Error("AddResItem({0}, {1}) already exsit, not cache", resPath, item);
    item->_isCached = true;
    // An order is never given out again, so a sweep that remembers one across frames cannot
    // mistake a later entry for it.
    const Order order = _nextOrder++;
    _pools.emplace(resPath, order);
    _listPools.emplace(order, StrResItemData{resPath, item});
    _itemOrders.emplace(item.get(), order);
}

Ref<ResItem> ResCachePool::RemoveResItem(const std::string& resPath) {
    if (Ref<ResItem> item = OnlyGetResItem(resPath))
        return RemoveResItem(std::move(item));
    ZLogger::Error("DelResItem({0}) not exsit", resPath);
    return nullptr;
}

// An item that is not cached comes back unchanged, without an error in the log.
Ref<ResItem> ResCachePool::RemoveResItem(Ref<ResItem> ri) {
    // The oldest entry of the item, should it be cached under several paths.
    const auto [begin, end] = _itemOrders.equal_range(ri.get());
    if (begin != end) {
        const auto oldest =
            std::min_element(begin, end, [](const auto& a, const auto& b) { return a.second < b.second; });
        RemoveAt(_listPools.find(oldest->second));
    }
    return ri;
}

Ref<ResItem> ResCachePool::RemoveAt(Entries::iterator entry) {
    const Order order = entry->first;
    const StrResItemData removed = std::move(entry->second);
    _listPools.erase(entry);
    _pools.erase(removed.resPath);
    const auto [begin, end] = _itemOrders.equal_range(removed.item.get());
    // An item cached under two paths has two pairs with the same key. Erasing by key would lose
    // both, so the order picks the right one.
    _itemOrders.erase(std::find_if(begin, end, [order](const auto& pair) { return pair.second == order; }));
    removed.item->_isCached = false;
    return removed.item;
}

void ResCachePool::Update() {
    // Scripts may also write the settings themselves, past the checks.
    SetUpdateParam(CHECK_TIME, CHECK_DEL_MAX_NUM, CHECK_STEP_TIME, CHECK_STEP_NUM, CLEAR_TIME);
    const float now = TimeHelper::curRealTime();
    if (_isInStepClearup) {
        if (now > _lastCheckStepTime + CHECK_STEP_TIME) {
            StepClearup(CHECK_STEP_NUM, CHECK_DEL_MAX_NUM, CLEAR_TIME);
            _lastCheckStepTime = now;
        }
    } else if (now > _lastCheckTime + CHECK_TIME) {
        _isInStepClearup = true;
        // Makes the first step due at the next call, once the clock has passed `CHECK_STEP_TIME`.
        _lastCheckStepTime = 0;
        // The interval runs from start to start, not from the end of a sweep.
        _lastCheckTime = now;
        _curCheckOrder = std::numeric_limits<Order>::max();
    }
}

// Without a place to resume from, as before the first sweep, this examines nothing.
void ResCachePool::StepClearup(int stepNum, int clearNum, float clearTime) {
    if (_curCheckOrder)
        _curCheckOrder = Evict(*_curCheckOrder, std::max(stepNum, 0), clearNum, clearTime);
    if (!_curCheckOrder)
        _isInStepClearup = false;
}

void ResCachePool::Clearup() {
    Evict(std::numeric_limits<Order>::max(), INT64_MAX, INT64_MAX, std::nullopt);
}

void ResCachePool::Clearup(int clearNum, float clearTime) {
    Evict(std::numeric_limits<Order>::max(), INT64_MAX, clearNum, clearTime);
}

// With orders 2, 5 and 9 and a `stepNum` of 2, a call from the maximum examines 9 and 5 and gives
// 2, where the next step resumes.
std::optional<ResCachePool::Order> ResCachePool::Evict(Order from, int64_t stepNum, int64_t clearNum,
                                                       std::optional<float> clearTime) {
    const float now = TimeHelper::curRealTime();
    // The newest entry not newer than `order`; destroying an item may change the entries around it.
    const auto atOrBelow = [this](Order order) -> std::optional<Order> {
        // For order 7 among 2, 5 and 9, this finds 9, and the entry before it is 5.
        auto next = _listPools.upper_bound(order);
        if (next == _listPools.begin())
            return std::nullopt;
        return std::prev(next)->first;
    };
    std::optional<Order> order = atOrBelow(from);
    for (int64_t examined = 0, destroyed = 0; order && examined < stepNum && destroyed < clearNum; ++examined) {
        const auto entry = _listPools.find(*order);
        const ResItem& item = *entry->second.item;
        // With a `clearTime` of 60, an item requested at 100 may go only after 160. No `clearTime`
        // means that age does not count.
        if (item.refCount() < 1 && (!clearTime || now > item.requestTime() + *clearTime)) {
            // The entry leaves the maps before the item is destroyed, so code that runs meanwhile
            // no longer finds it. `item` may dangle after this line.
            RemoveAt(entry)->Destroy();
            ++destroyed;
        }
        // Orders are unsigned: 0 minus 1 would wrap to the maximum and start again from the
        // newest.
        order = *order == 0 ? std::nullopt : atOrBelow(*order - 1);
    }
    return order;
}

void ResCachePool::ClearAll() {
    // Looks up the newest entry afresh each time, since destroying an item may change the map.
    while (!_listPools.empty())
        RemoveAt(std::prev(_listPools.end()))->Destroy();
}

std::string ResCachePool::LogPoolState() const {
    std::string text;
    try {
        for (const auto& [order, entry] : _listPools) {
            const Ref<ResItem>& item = entry.item;
            const Ref<EngineObject> named = item->basicRes() ? item->basicRes() : item->res();
            text += Format("\n{0}\t({1:000}/{2})", named ? named->name() : "", item->refCount(), item->requestTime());
        }
    } catch (const std::exception& error) {
        // The lines gathered before the error are still logged and returned.
        ZLogger::Error("LogPoolState Error ({0})", error);
    }
    ZLogger::Info("{0}", text);
    return text;
}

} // namespace Vesk
