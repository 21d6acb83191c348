#include "world/pool/SmallDuck.h"

#include "world/pool/DuckLoadMgr.h"

namespace Vesk {

Ref<SmallDuck> SmallDuck::SetInfo(const Ref<Transform>& tr, Callback callback, int resType) {
    _tr = tr;
    _callback = std::move(callback);
    _duckResult = DuckLoadMgr::Instance()->GenDuckResult(Ref<ILen>(this), Ref<ILoad>(this), resType);
    return this;
}

Ref<EngineObject> SmallDuck::res_ob() const {
    return _duckResult ? _duckResult->res_ob() : nullptr;
}

void SmallDuck::ReadyToWork(int index) {
    if (!_duckResult)
        throw Error("This one-shot requester was given back with Del, and asks for nothing more");
    _duckResult->ReadyToWork(index);
}

float SmallDuck::GetLen(const Ref<Transform>& tr) {
    if (!_tr || !tr)
        return 0;
    return Vector3::Distance(_tr->position(), tr->position());
}

void SmallDuck::OK() {
    const Ref self(this);
    if (!_duckResult)
        return;
    _duckResult->Combine();
    const Ref<EngineObject> ob = _duckResult->ob();
    if (Callback callback = _callback)
        callback(ob);
}

void SmallDuck::Crash(const std::string&) {
    const Ref self(this);
    if (Callback callback = _callback)
        callback(nullptr);
}

void SmallDuck::Dispose() {
    if (_duckResult)
        _duckResult->Dispose();
}

void SmallDuck::Del() {
    const Ref self(this);
    const Ref<DuckResult> handle = std::exchange(_duckResult, {});
    if (!handle)
        return;
    handle->Del();
    _callback = nullptr;
    _tr = nullptr;
    if (const Ref<DuckLoadMgr>& manager = DuckLoadMgr::Instance())
        manager->RecycleSmallDuck(this);
}

} // namespace Vesk
