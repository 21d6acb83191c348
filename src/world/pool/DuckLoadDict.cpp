/*
 * Runs one shard of the pool. A request finds or makes an entry and queues its load; a tick starts
 * at most one load, then walks the loaded entries to hand out objects, make new ones and recycle.
 * Entries join that list through `LoadDone` and leave through `DisposeDone`. The count of loads in
 * flight is shared by the shards.
 */
#include "world/pool/DuckLoadDict.h"

#include "core/game/StrForCS.h"
#include "core/logging/ZLogger.h"
#include "platform/object/ScopeExit.h"
#include "world/pool/DuckDefine.h"

#include <algorithm>

namespace Vesk {

Ref<DuckRes> DuckLoadDict::ReadyToWork(int index, int resType) {
    Ref<DuckRes> res;
    if (const auto found = _dict.find(index); found != _dict.end()) {
        res = found->second;
    } else {
        res = New<DuckRes>(StrForCS::GetStr(index), this, resType);
        _dict.emplace(index, res);
    }
    // The flag drops as the entry is queued, so a second request does not queue it again.
    if (res->needLoad()) {
        res->setNeedLoad(false);
        _waitLoadList.push_back(res);
    }
    return res;
}

void DuckLoadDict::LoadDone(const Ref<DuckRes>& res) {
    _doneList.push_back(res);
}

void DuckLoadDict::DisposeDone(const Ref<DuckRes>& res, bool recycle) {
    // Erasing during the walk would shift the later entries down, and the walk would skip one.
    if (recycle || _dec)
        _decList.push_back(res);
    else
        RemoveFirst(_doneList, res);
}

void DuckLoadDict::Update(float deltaTime) {
    const Ref self(this);
    WaitLoadUpdate();
    DoneUpdate(deltaTime);
}

void DuckLoadDict::WaitLoadUpdate() {
    if (DuckDefine::loadCount >= DuckDefine::loadNum || _waitLoadList.empty())
        return;
    const Ref<DuckRes> res = std::move(_waitLoadList.front());
    _waitLoadList.erase(_waitLoadList.begin());
    ++DuckDefine::loadCount;
    res->_StartLoad();
}

// The tick that takes the timer to 0 or below still gives false; the next one ends the period.
// With a period of 1 and ticks of 0.4, the timer goes 0.6, 0.2, -0.2, so every fourth tick gives
// true.
bool DuckLoadDict::TickPeriod(float deltaTime) {
    if (_recycleUnLoadTimer > 0) {
        _recycleUnLoadTimer -= deltaTime;
        return false;
    }
    _recycleUnLoadTimer = DuckDefine::unLoadTime;
    // The first row whose threshold the parked copies reach sets the gate; without one, every tick may recycle.
    _recycleCount = 0;
    const int rows =
        std::min({DuckDefine::Rc_Len, int(DuckDefine::Rc_NumArr.size()), int(DuckDefine::Rc_CountArr.size())});
    for (int j = 0; j < rows; ++j) {
        if (DuckDefine::cacheCount >= DuckDefine::Rc_NumArr[size_t(j)]) {
            _recycleCount = DuckDefine::Rc_CountArr[size_t(j)];
            break;
        }
    }
    return true;
}

// After a pass, `_recycleCount` ticks are refused: 1 lets every second tick through, 0 every tick.
bool DuckLoadDict::PassRecycleGate() {
    if (_recycleCounter > 0) {
        --_recycleCounter;
        return false;
    }
    _recycleCounter = _recycleCount;
    return true;
}

void DuckLoadDict::DoneUpdate(float deltaTime) {
    const bool periodTick = TickPeriod(deltaTime);
    bool recycle = PassRecycleGate();

    // Requesters' callbacks run inside this walk. Entries that leave the list meanwhile wait in `_decList`, and
    // entries that finish loading are appended and served in the same walk.
    _dec = true;
    const ScopeExit walked([this] {
        _dec = false;
        for (const Ref<DuckRes>& res : _decList)
            RemoveFirst(_doneList, res);
        _decList.clear();
    });
    // At most one successful `NewGo` a tick serves waiting claims; parked copies and preparation
    // are not held to it.
    bool mayInstantiate = true;
    for (size_t i = 0; i < _doneList.size(); ++i) {
        const Ref<DuckRes> res = _doneList[i];
        if (!res->done())
            continue;
        res->CalcMaxCount();
        if (res->waitForNew()) {
            if (res->CacheForNew()) {
                while (res->CacheForNew()) {
                }
            } else if (mayInstantiate && res->NewGo()) {
                mayInstantiate = false;
            }
        } else if (res->isGo() && res->needPrepare()) {
            res->NewGo();
        }
        // Asked again, since a callback run while serving may have released the entry.
        if (!res->done())
            continue;
        if (periodTick)
            res->CalcNeedCount();
        if (recycle && res->Recycle())
            recycle = false;
    }
}

void DuckLoadDict::ClearCache() {
    for (const auto& [index, res] : _dict)
        res->ClearCache();
}

void DuckLoadDict::Destroy() {
    const Ref self(this);
    // Copied, since an entry's release reaches back into these lists.
    const std::vector<Ref<DuckRes>> entries = [this] {
        std::vector<Ref<DuckRes>> all;
        for (const auto& [index, res] : _dict)
            all.push_back(res);
        return all;
    }();
    for (const Ref<DuckRes>& res : entries)
        res->Destroy();
    // Whatever is still listed after each entry's `Destroy` is logged, then dropped all the same.
    if (doneCount() > 0)
        ZLogger::Error("doneCount:{1}  存在尚未释放", waitCount(), doneCount());
    _waitLoadList.clear();
    _doneList.clear();
    _decList.clear();
    _dict.clear();
}

} // namespace Vesk
