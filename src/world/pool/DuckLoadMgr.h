#pragma once

#include "world/pool/DuckDefine.h"
#include "world/pool/DuckLoadDict.h"
#include "world/pool/DuckResult.h"
#include "world/pool/FreeList.h"
#include "world/pool/SmallDuck.h"

#include <array>

namespace Vesk {

/// The instance pool: scene objects and assets by integer id, each loaded once, with spare copies of templates parked
/// under one hidden root. Work is spread over frames: one shard of five per frame, two loads in flight at most, one new
/// instance per shard tick for waiting requesters and one spare destroyed per recycling tick. The requester nearest
/// the camera rig's caster anchor is served first. Requesters hold a `DuckResult` or a `SmallDuck`, never an entry.
/// Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckLoadMgr final : public Object {
public:
    NO_SCRIPT DuckLoadMgr();

    /// Makes the singleton, with its cache root under the keep-alive root.
    PATCHABLE static void Init();
    PROPERTY static const Ref<DuckLoadMgr>& Instance() { return _instance; }
    PROPERTY const Ref<Transform>& cachePool() const { return _cachePool; }

    /// One frame: the next shard's tick with the unscaled delta, and one spare empty object when some are out. Throws
    /// for a delta that is negative or not a number.
    PATCHABLE void Update(float deltaTime);

    PATCHABLE Ref<DuckResult> GenDuckResult(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad, int resType = 1,
                                            Any param = {});
    /// A one-off request for `callback`, ranked by the distance of `transform`.
    PATCHABLE Ref<SmallDuck> SimpleLoad(const Ref<Transform>& transform, SmallDuck::Callback callback, int resType = 1);
    /// A fresh claim of `duckResult` on the entry of `index`, whose load is queued when it needs one. The entry's type
    /// is set by its first request. Throws for id 0, which stands for no resource, for a negative id, or after
    /// `Destroy`.
    PATCHABLE Ref<DuckItem> ReadyToWork(int index, const Ref<DuckResult>& duckResult);

    /// Keeps `prepare` copies of a template ready; the count of open preparations follows. Throws as `ReadyToWork`.
    PATCHABLE void SetPrepare(int index, int resType, int prepare);
    /// Raise and lower the count of open preparations; the last to close calls the preparation callback.
    PATCHABLE void AddPrepare(const Ref<DuckRes>& res);
    PATCHABLE void RemPrepare(const Ref<DuckRes>& res);
    PROPERTY bool needPrepare() const { return _needPrepare > 0; }
    PROPERTY int prepareCount() const { return _needPrepare; }
    PATCHABLE NO_SCRIPT void DoPrepareOK();
    /// Runs when the last open preparation closes. Replaces the one before.
    void SetPrepareOKFunc(Action action) { _prepareAction = std::move(action); }

    NO_SCRIPT static int GetKey(int index) { return index % DuckDefine::loopCount; }
    /// Adds a path to the shared text table for native requesters, once: asked again, it gives the same id. The pool
    /// reads id 0 as nothing to load, so when the path is the table's first text it is added a second time, and the id
    /// given is never 0.
    NO_SCRIPT static int PathId(const std::string& path);
    /// Destroys parked copies beyond what waiting claims and preparations need.
    PATCHABLE void ClearCache();
    /// Teardown: reports the claims still held, destroys every copy and the cache root. The handles stay usable for
    /// `Dispose` and `Del`, and the singleton stays set; nothing else may be called.
    PATCHABLE void Destroy();

    /// A spare empty object for a view's root; a new one when all are out.
    PATCHABLE Ref<SceneObject> GetEmptyGo();
    /// Takes an empty object back; one that still has children is logged and destroyed, one that is spare already is
    /// left alone. Throws for the cache root and the objects that hold it.
    PATCHABLE void RecycleEmptyGo(const Ref<SceneObject>& go);

    /// The three returns below take only what was given back (by `Dispose` or `Del`), and throw ArgumentError for
    /// what is still in use.
    PATCHABLE NO_SCRIPT Ref<DuckItem> GetDuckItem();
    PATCHABLE void RecycleDuckItem(const Ref<DuckItem>& duckItem);
    PATCHABLE NO_SCRIPT Ref<DuckResult> GetDuckResult();
    PATCHABLE void RecycleDuckResult(const Ref<DuckResult>& duckResult);
    PATCHABLE NO_SCRIPT Ref<SmallDuck> GetSmallDuck();
    PATCHABLE void RecycleSmallDuck(const Ref<SmallDuck>& smallDuck);

    /// The shards, none after `Destroy`.
    NO_SCRIPT const std::vector<Ref<DuckLoadDict>>& dicts() const { return _dicts; }
    PROPERTY int emptyCount() const { return int(_emptyList.size()); }
    PROPERTY int nowLoop() const { return _nowLoop; }
    /// Where distances are measured from: the rig's caster anchor, or none without a rig.
    PATCHABLE NO_SCRIPT static Ref<Transform> CasterTransform();
    /// Whether `tr` waits under the cache root, given back with its holder until someone takes it again: whoever kept
    /// it past that follows it far below the map, and then to its next holder.
    NO_SCRIPT static bool IsParked(const Transform& tr);

private:
    template <class T>
    static Ref<T> TakeFree(FreeList<T>& list);
    /// A requester's handle that no one holds past giving it back, or a new one.
    template <class T>
    static Ref<T> TakeFreeHandle(FreeList<T>& list);
    void CheckId(int index) const;

    static inline Ref<DuckLoadMgr> _instance;

    Ref<Transform> _cachePool;
    std::vector<Ref<DuckLoadDict>> _dicts;
    int _needPrepare = 0;
    Action _prepareAction;
    int _nowLoop = -1;
    FreeList<SceneObject> _emptyList;
    FreeList<DuckItem> _duckItemList;
    FreeList<DuckResult> _duckResultList;
    FreeList<SmallDuck> _smallList;
};

} // namespace Vesk
