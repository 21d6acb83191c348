#include "world/pool/DuckResult.h"

#include "core/logging/ZLogger.h"
#include "platform/object/Format.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckPeer.h"

namespace Vesk {

Ref<DuckResult> DuckResult::SetInfo(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad, int resType, Any param) {
    ++_serial;
    _iLen = iLen;
    _iLoad = iLoad;
    _resType = resType;
    _param = std::move(param);
    // A handle fresh from the pool holds no claim; one that was used after `Del` gives its claims back here.
    DropClaims();
    _ob = nullptr;
    _res_ob = nullptr;
    _index = 0;
    _loading = _load = _done = false;
    _inPool = false;
    return this;
}

namespace {

/// The claim whose object the slot shows; before the first swap, and after a swap to nothing, there is none.
const Ref<DuckItem>& InUse(const Ref<DuckItem>& claim, std::string_view what) {
    if (!claim)
        throw Error(Format("The handle shows no pooled object yet, so it has no {0}: read it after a swap", what));
    return claim;
}

} // namespace

Ref<DuckMat> DuckResult::duckMat() const {
    return InUse(_duckItem, "duckMat")->duckMat();
}

std::string DuckResult::using_path() const {
    return InUse(_duckItem, "using_path")->path();
}

float DuckResult::GetLen(const Ref<Transform>& tr) const {
    if (!_iLen)
        return 0;
    // A script's requester that cannot say how far it is counts as out of range, so that the pool goes on serving
    // the others of its shard.
    try {
        return _iLen->GetLen(tr);
    } catch (const std::exception& error) {
        ZLogger::Error("A requester's distance failed: {0}", error.what());
        return std::numeric_limits<float>::infinity();
    }
}

void DuckResult::ReadyToWork(int index) {
    // A claim of an unbound handle has no requester to hand its object to, nor to give it back: the pool served it
    // first all the same, as one at no distance, and the object stayed with it until the handle was bound again.
    if (_inPool)
        throw Error("This requester handle is not bound: it was given back with Del, and asks for nothing more");
    const Ref self(this);
    const unsigned serial = _serial;
    const int previous = _index;
    // Taken first, so that an id that the pool refuses leaves the slot as it was.
    const Ref<DuckItem> fresh =
        index != previous && index != 0 ? DuckLoadMgr::Instance()->ReadyToWork(index, this) : nullptr;
    _loading = false;
    _done = false;
    _load = index != previous;
    _index = index;
    if (index == previous) {
        if (_newDuckItem) {
            _load = true;
            _done = _newDuckItem->done();
        } else {
            _done = true;
        }
        // A second request for nothing must still empty the slot at the swap.
        if (index == 0 && _duckItem)
            _load = true;
    } else {
        if (const Ref<DuckItem> pending = std::exchange(_newDuckItem, {}))
            pending->Dispose();
        if (index != 0) {
            // Stored before it starts, since its resource may complete it at once.
            _newDuckItem = fresh;
            fresh->StartLoad();
            if (serial != _serial)
                return;
        } else {
            _done = true;
        }
    }
    _loading = true;
    _Done();
}

void DuckResult::OK() {
    const Ref self(this);
    const unsigned serial = _serial;
    _done = true;
    if (_newDuckItem && !_newDuckItem->ob()) {
        ZLogger::Error("load {0} crash", _newDuckItem->path());
        // The requester hears the end after the failure even when its failure handler raises.
        if (const Ref<ILoad> iLoad = _iLoad)
            Guarded([&] { iLoad->Crash(""); });
        if (serial != _serial)
            return;
    }
    _Done();
}

void DuckResult::_Done() {
    if (_loading && _done)
        if (const Ref<ILoad> iLoad = _iLoad)
            iLoad->OK();
}

void DuckResult::Combine() {
    // Before the object has come, the claim is not ready to be taken over.
    if (!_load || !_loading || !_done)
        return;
    const Ref self(this);
    _loading = false;
    if (const Ref<DuckItem> current = std::exchange(_duckItem, {}))
        current->Dispose();
    if (_index != 0 && _newDuckItem) {
        _duckItem = std::exchange(_newDuckItem, {});
        _ob = _duckItem->ob();
        _res_ob = _duckItem->res_ob();
    } else {
        _ob = nullptr;
        _res_ob = nullptr;
    }
}

void DuckResult::Dispose() {
    const Ref self(this);
    _ob = nullptr;
    _res_ob = nullptr;
    DropClaims();
    _loading = false;
    _index = 0;
}

void DuckResult::Del() {
    if (_inPool)
        return;
    const Ref self(this);
    ++_serial;
    _inPool = true;
    _iLen = nullptr;
    _iLoad = nullptr;
    _param = {};
    _ob = nullptr;
    _res_ob = nullptr;
    DropClaims();
    _index = 0;
    _loading = _load = _done = false;
    if (const Ref<DuckLoadMgr>& manager = DuckLoadMgr::Instance())
        manager->RecycleDuckResult(this);
}

void DuckResult::Forget(const DuckItem& claim) {
    const Ref self(this);
    if (_duckItem.get() == &claim)
        _duckItem = nullptr;
    if (_newDuckItem.get() == &claim)
        _newDuckItem = nullptr;
    if (const Ref<DuckPeer> peer = As<DuckPeer>(_iLoad))
        peer->LetGo();
}

void DuckResult::DropClaims() {
    if (const Ref<DuckItem> current = std::exchange(_duckItem, {}))
        current->Dispose();
    if (const Ref<DuckItem> pending = std::exchange(_newDuckItem, {}))
        pending->Dispose();
}

} // namespace Vesk
