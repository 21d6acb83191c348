#pragma once

#include "platform/object/Containers.h"
#include "world/pool/DuckRes.h"

namespace Vesk {

/// One of the pool's five shards: the entries whose id leaves this remainder by 5, their load queue and the list of
/// loaded ones that its tick serves and recycles.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckLoadDict final : public Object {
public:
    /// Finds or makes the entry, and queues its load when it needs one.
    Ref<DuckRes> ReadyToWork(int index, int resType);
    NO_SCRIPT void LoadDone(const Ref<DuckRes>& res);
    /// Takes a released entry out of the done list, at the end of the tick when it is being walked or `recycle` is set.
    NO_SCRIPT void DisposeDone(const Ref<DuckRes>& res, bool recycle);
    /// Starts at most one load, then serves, prepares and recycles.
    NO_SCRIPT void Update(float deltaTime);
    void ClearCache();
    NO_SCRIPT void Destroy();

    PROPERTY int waitCount() const { return int(_waitLoadList.size()); }
    PROPERTY int doneCount() const { return int(_doneList.size()); }
    NO_SCRIPT const OrderedMap<int, Ref<DuckRes>>& dict() const { return _dict; }
    NO_SCRIPT const std::vector<Ref<DuckRes>>& waitLoadList() const { return _waitLoadList; }
    NO_SCRIPT const std::vector<Ref<DuckRes>>& doneList() const { return _doneList; }

private:
    void WaitLoadUpdate();
    void DoneUpdate(float deltaTime);
    /// Runs the recycling period's timer, and gives whether this tick ends a period.
    bool TickPeriod(float deltaTime);
    /// Gives whether this tick may recycle.
    bool PassRecycleGate();

    OrderedMap<int, Ref<DuckRes>> _dict;
    std::vector<Ref<DuckRes>> _waitLoadList;
    std::vector<Ref<DuckRes>> _doneList;
    /// Set while the done list is walked, when removals wait in `_decList`.
    bool _dec = false;
    std::vector<Ref<DuckRes>> _decList;
    int _recycleCounter = 1;
    int _recycleCount = 1;
    float _recycleUnLoadTimer = 0;
};

} // namespace Vesk
