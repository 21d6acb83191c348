#include "resources/manager/ResCachePool.h"

#include "core/game/TimeHelper.h"
#include "core/logging/ZLogger.h"

#include <climits>
#include <cmath>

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

Ref<ResItem> ResCachePool::OnlyGetResItem(const std::string& resPath) const {
    const Ref<ResItem>* item = FindValue(_pools, resPath);
    // An item that its holder destroyed has no content left to give: the path loads again, as if it were not cached.
    return item && !(*item)->_isSpent ? *item : nullptr;
}

Ref<ResItem> ResCachePool::RequestResItem(const std::string& resPath) {
    Ref<ResItem> item = OnlyGetResItem(resPath);
    if (item)
        item->RequestUse();
    return item;
}

void ResCachePool::AddResItem(const std::string& resPath, const Ref<ResItem>& item) {
    if (const Ref<ResItem>* cached = FindValue(_pools, resPath); cached && (*cached)->_isSpent)
        RemoveResItem(*cached);
    if (_pools.contains(resPath))
        return ZLogger::Error("AddResItem({0}, {1}) already exsit, not cache", resPath, item);
    item->_isCached = true;
    _pools.emplace(resPath, item);
    _listPools.push_back({resPath, item});
}

Ref<ResItem> ResCachePool::RemoveResItem(const std::string& resPath) {
    if (Ref<ResItem> item = OnlyGetResItem(resPath))
        return RemoveResItem(std::move(item));
    ZLogger::Error("DelResItem({0}) not exsit", resPath);
    return nullptr;
}

Ref<ResItem> ResCachePool::RemoveResItem(Ref<ResItem> ri) {
    const auto found = std::ranges::find(_listPools, ri, &StrResItemData::item);
    if (found != _listPools.end())
        RemoveAt(static_cast<int>(found - _listPools.begin()));
    return ri;
}

Ref<ResItem> ResCachePool::RemoveAt(int index) {
    const StrResItemData entry = std::move(At(_listPools, index));
    _listPools.erase(_listPools.begin() + index);
    _pools.erase(entry.resPath);
    entry.item->_isCached = false;
    return entry.item;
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
        _lastCheckStepTime = 0;
        _lastCheckTime = now;
        _curCheckIdx = LastIndex() + 1;
    }
}

void ResCachePool::StepClearup(int stepNum, int clearNum, float clearTime) {
    const int high = std::min(_curCheckIdx, LastIndex());
    const int low = std::max(0, high + 1 - std::max(stepNum, 0));
    _curCheckIdx = Evict(high, low, clearNum, clearTime);
    if (_curCheckIdx < 0)
        _isInStepClearup = false;
}

void ResCachePool::Clearup() {
    Evict(LastIndex(), 0, INT_MAX, std::nullopt);
}

void ResCachePool::Clearup(int clearNum, float clearTime) {
    Evict(LastIndex(), 0, clearNum, clearTime);
}

int ResCachePool::Evict(int high, int low, int clearNum, std::optional<float> clearTime) {
    const float now = TimeHelper::curRealTime();
    int index = high;
    for (int destroyed = 0; index >= low && destroyed < clearNum; index = std::min(index - 1, LastIndex())) {
        const ResItem& item = *At(_listPools, index).item;
        if (item.refCount() < 1 && (!clearTime || now > item.requestTime() + *clearTime)) {
            RemoveAt(index)->Destroy();
            ++destroyed;
        }
    }
    return index;
}

void ResCachePool::ClearAll() {
    while (!_listPools.empty())
        RemoveAt(LastIndex())->Destroy();
}

std::string ResCachePool::LogPoolState() const {
    std::string text;
    try {
        for (const auto& [resPath, item] : _listPools) {
            const Ref<EngineObject> named = item->basicRes() ? item->basicRes() : item->res();
            text += Format("\n{0}\t({1:000}/{2})", named ? named->name() : "", item->refCount(), item->requestTime());
        }
    } catch (const std::exception& error) {
        ZLogger::Error("LogPoolState Error ({0})", error);
    }
    ZLogger::Info("{0}", text);
    return text;
}

} // namespace Vesk
