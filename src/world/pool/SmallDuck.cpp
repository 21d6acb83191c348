/*
 * Wraps one pool handle for a requester that only wants a callback with the object. `SetInfo` must
 * come first, as it takes the handle and binds it to a `DuckPeer` standing in for this object.
 * `ReadyToWork` then asks for an id, `OK` swaps the result in and passes it to the callback, and
 * `Del` returns both handle and requester to the pool.
 */
#include "world/pool/SmallDuck.h"

#include "platform/object/Console.h"
#include "platform/object/ScopeExit.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckPeer.h"

namespace Vesk {

SmallDuck::~SmallDuck() {
    if (_peer)
        _peer->Forget();
    // Let go of without `Del`; it holds no claim by then, so this only returns the handle to the pool.
    if (const Ref<DuckResult> handle = std::exchange(_duckResult, {}))
        Guarded([&] { handle->Del(); });
}

Ref<SmallDuck> SmallDuck::SetInfo(const Ref<Transform>& tr, Callback callback, int resType) {
    _tr = tr;
    _callback = std::move(callback);
    if (!_peer)
        _peer = New<DuckPeer>(*this, this, this);
    _duckResult = DuckLoadMgr::Instance()->GenDuckResult(_peer, _peer, resType);
    return this;
}

void SmallDuck::HoldWhileClaiming() {
    if (_peer)
        _peer->HoldWhileClaiming({_duckResult.get()});
}

Ref<EngineObject> SmallDuck::res_ob() const {
    return _duckResult ? _duckResult->res_ob() : nullptr;
}

void SmallDuck::ReadyToWork(int index) {
    if (!_duckResult)
        throw Error("This one-shot requester was given back with Del, and asks for nothing more");
    const Ref self(this);
    // Runs on a throw as well, and before `self` lets go, since locals are destroyed in reverse
    // order.
    const ScopeExit hold([this] { HoldWhileClaiming(); });
    _duckResult->ReadyToWork(index);
}

float SmallDuck::GetLen(const Ref<Transform>& tr) {
    // Parked in the pool, far below the map, its own transform is as gone as a destroyed one.
    if (!_tr || !tr || DuckLoadMgr::IsParked(*_tr))
        return 0;
    return Vector3::Distance(_tr->position(), tr->position());
}

void SmallDuck::OK() {
    const Ref self(this);
    if (!_duckResult)
        return;
    _duckResult->Combine();
    const Ref<EngineObject> ob = _duckResult->ob();
    const ScopeExit hold([this] { HoldWhileClaiming(); });
    // Called through a copy, because the callback may call `Del`, which clears `_callback` while
    // it is still running.
    if (Callback callback = _callback)
        callback(ob);
}

// A failed load reaches the callback twice with none, here and again from the `OK` that follows,
// unless the first call gives the handle back.
void SmallDuck::Crash(const std::string&) {
    const Ref self(this);
    if (Callback callback = _callback)
        callback(nullptr);
}

void SmallDuck::Dispose() {
    const Ref self(this);
    if (_duckResult)
        _duckResult->Dispose();
    HoldWhileClaiming();
}

void SmallDuck::Del() {
    const Ref self(this);
    // Emptied first, so a repeated or nested `Del` returns early and this object is recycled once.
    const Ref<DuckResult> handle = std::exchange(_duckResult, {});
    if (!handle)
        return;
    handle->Del();
    HoldWhileClaiming();
    _callback = nullptr;
    _tr = nullptr;
    if (const Ref<DuckLoadMgr>& manager = DuckLoadMgr::Instance())
        manager->RecycleSmallDuck(this);
}

} // namespace Vesk
