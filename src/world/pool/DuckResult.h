#pragma once

#include "platform/object/Any.h"
#include "world/pool/DuckItem.h"
#include "world/pool/ILen.h"
#include "world/pool/ILoad.h"

namespace Vesk {

class DuckMat;

/// A requester's handle on one slot of pooled content. A new id is claimed and loaded while the object in use stays;
/// the requester swaps it in with `Combine` when it is told `OK`. Taken from `DuckLoadMgr::GenDuckResult` and given
/// back with `Del`, after which the requester must not use it.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckResult final : public Object {
public:
    /// Binds, and empties the slot.
    Ref<DuckResult> SetInfo(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad, int resType = 1, Any param = {});

    PROPERTY const Any& param() const { return _param; }
    PROPERTY int resType() const { return _resType; }
    /// The object in use: an instance of a template or the shared asset.
    PROPERTY const Ref<EngineObject>& ob() const { return _ob; }
    /// The loaded resource behind `ob`: the template or the asset.
    PROPERTY const Ref<EngineObject>& res_ob() const { return _res_ob; }
    PROPERTY int index() const { return _index; }
    PROPERTY bool load() const { return _load; }
    PROPERTY bool done() const { return _done; }
    /// These read the current claim: throw without one.
    PROPERTY Ref<DuckMat> duckMat() const;
    PROPERTY std::string using_path() const;

    float GetLen(const Ref<Transform>& tr) const;
    /// Asks for the content of id `index`, 0 for none. The requester hears `OK` at the end of this call when nothing
    /// needs loading, else later; `Crash` comes first for a failed load. Throws for a handle given back with `Del`.
    void ReadyToWork(int index);
    /// Called by the pending claim once it has its object.
    void OK();
    NO_SCRIPT void _Done();
    /// Puts the pending object in use and gives the previous one back. Does nothing before the request is done.
    void Combine();
    /// Gives back both claims and empties the slot; the handle stays bound.
    void Dispose();
    /// Gives back everything and returns the handle to the pool.
    void Del();
    /// For the pool's teardown, which answers no claim any more: drops `claim`, and the hold of a stand-in on its
    /// requester.
    NO_SCRIPT void Forget(const DuckItem& claim);
    /// Bound to a requester and not given back.
    NO_SCRIPT bool inUse() const { return !_inPool; }
    /// Holds a claim, pending or in use, that the pool can still reach it through.
    NO_SCRIPT bool claims() const { return _duckItem.identity() || _newDuckItem.identity(); }

private:
    void DropClaims();

    Ref<ILen> _iLen;
    Ref<ILoad> _iLoad;
    Any _param;
    int _resType = 1;
    Ref<DuckItem> _duckItem;
    Ref<DuckItem> _newDuckItem;
    Ref<EngineObject> _ob;
    Ref<EngineObject> _res_ob;
    int _index = 0;
    bool _loading = false;
    bool _load = false;
    bool _done = false;
    /// Raised by each binding and `Del`, so that a call can tell that a callback gave the handle back.
    unsigned _serial = 0;
    /// Unbound: made and not yet bound, or given back.
    bool _inPool = true;
};

} // namespace Vesk
