/*
 * Carries one claim between a requester's handle and a pool entry: the entry is asked for an
 * object, `OK` stores it and tells the handle, and `Dispose` or `Forget` unbinds the record.
 */
#include "world/pool/DuckItem.h"

#include "world/pool/DuckDefine.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckResult.h"

namespace Vesk {

Ref<DuckItem> DuckItem::SetInfo(const Ref<DuckRes>& res, const Ref<DuckResult>& dr) {
    _res = res;
    _dr = dr;
    _done = false;
    _ob = nullptr;
    return this;
}

Ref<EngineObject> DuckItem::res_ob() const {
    return _res->res_ob();
}

std::string DuckItem::path() const {
    return _res->path();
}

Ref<DuckMat> DuckItem::duckMat() const {
    return _res->duckMat();
}

float DuckItem::GetLen(const Ref<Transform>& tr) const {
    return DuckDefine::loadDis - (_dr ? _dr->GetLen(tr) : 0);
}

void DuckItem::StartLoad() {
    _res->StartLoad(this);
}

void DuckItem::OK(const Ref<EngineObject>& ob) {
    _done = true;
    _ob = ob;
    if (_dr)
        _dr->OK();
}

void DuckItem::Dispose() {
    // Given back already, or never bound.
    if (!_res)
        return;
    // Keeps the record alive to the end of the call, whoever lets go of it on the way.
    const Ref self(this);
    _res->Dispose(this);
    // Has to be null before `RecycleDuckItem`, which throws for a record still bound to an entry.
    _res = nullptr;
    _dr = nullptr;
    _ob = nullptr;
    if (const Ref<DuckLoadMgr>& manager = DuckLoadMgr::Instance())
        manager->RecycleDuckItem(this);
}

void DuckItem::Forget() {
    const Ref self(this);
    _res = nullptr;
    _ob = nullptr;
    if (const Ref<DuckResult> handle = std::exchange(_dr, nullptr))
        handle->Forget(*this);
}

} // namespace Vesk
