#include "world/pool/DuckLoadMgr.h"

#include "core/game/StrForCS.h"
#include "core/game/UMainData.h"
#include "core/logging/ZLogger.h"
#include "platform/object/Containers.h"
#include "platform/object/Format.h"
#include "platform/object/TakeFirst.h"
#include "resources/simple/GuardedCall.h"
#include "world/camera/GameCameraManager.h"
#include "world/pool/DuckUtils.h"

#include <unordered_map>

namespace Vesk {

DuckLoadMgr::DuckLoadMgr() {
    const Ref<SceneObject> root = SceneObject::Create("DuckCachePool");
    _cachePool = root->transform();
    if (const Ref<Transform>& keep = UMainData::keepme_tr())
        _cachePool->SetParent(keep, true);
    _cachePool->setPosition({-10000, -10000, -10000});
    root->SetActive(false);

    for (int i = 0; i < DuckDefine::loopCount; ++i)
        _dicts.push_back(New<DuckLoadDict>());

    for (int i = 0; i < DuckDefine::emptyCount; ++i) {
        const Ref<SceneObject> go = SceneObject::Create("DuckEmpty");
        go->transform()->SetParent(_cachePool, false);
        go->transform()->setLocalPosition({0, 0, 0});
        _emptyList.Give(go);
    }
}

void DuckLoadMgr::Init() {
    _instance = New<DuckLoadMgr>();
}

void DuckLoadMgr::Update(float deltaTime) {
    const Ref self(this);
    if (_dicts.empty())
        throw Error("The instance pool was destroyed");
    // Time that runs backwards would wind a shard's recycling period up for as long as it pleased, for good.
    if (!(deltaTime >= 0))
        throw ArgumentError(Format("A frame of the instance pool cannot take {0} seconds", deltaTime));
    _nowLoop = (_nowLoop + 1) % DuckDefine::loopCount;
    const Ref<DuckLoadDict> dict = _dicts[size_t(_nowLoop)];
    dict->Update(deltaTime);
    if (emptyCount() < DuckDefine::emptyCount)
        RecycleEmptyGo(SceneObject::Create("DuckEmpty"));
}

Ref<DuckResult> DuckLoadMgr::GenDuckResult(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad, int resType, Any param) {
    return GetDuckResult()->SetInfo(iLen, iLoad, resType, std::move(param));
}

Ref<SmallDuck> DuckLoadMgr::SimpleLoad(const Ref<Transform>& transform, SmallDuck::Callback callback, int resType) {
    return GetSmallDuck()->SetInfo(transform, std::move(callback), resType);
}

void DuckLoadMgr::CheckId(int index) const {
    // Requesters take id 0 for no resource and never ask for it; an entry of it would only load the empty path.
    if (index == 0)
        throw ArgumentError("Resource id 0 stands for no resource");
    if (index < 0)
        throw ArgumentError("A resource id is never negative: " + std::to_string(index));
    if (_dicts.empty())
        throw Error("The instance pool was destroyed");
}

Ref<DuckItem> DuckLoadMgr::ReadyToWork(int index, const Ref<DuckResult>& duckResult) {
    CheckId(index);
    const Ref<DuckRes> res = _dicts[size_t(GetKey(index))]->ReadyToWork(index, duckResult->resType());
    return GetDuckItem()->SetInfo(res, duckResult);
}

void DuckLoadMgr::SetPrepare(int index, int resType, int prepare) {
    CheckId(index);
    // A count of copies; the entry's sums with it would leave the range of an int near its lowest.
    if (prepare < 0)
        throw ArgumentError(Format("The pool cannot keep {0} copies of resource {1} ready", prepare, index));
    const Ref<DuckRes> res = _dicts[size_t(GetKey(index))]->ReadyToWork(index, resType);
    if (res->cantPrepare())
        return;
    const int held = res->doneCount() + res->cacheCount();
    res->prepareNum = prepare;
    // The entry's own flag, not a comparison with the old target: copies can go while it is counted.
    if (res->prepareCounted()) {
        if (held >= prepare)
            res->ClosePrepare();
    } else if (held < prepare) {
        res->OpenPrepare();
    }
}

void DuckLoadMgr::AddPrepare(const Ref<DuckRes>&) {
    ++_needPrepare;
}

void DuckLoadMgr::RemPrepare(const Ref<DuckRes>&) {
    // Below 0, the count would never come back to 0 from above, and the callback would never come.
    if (_needPrepare <= 0)
        throw Error("The pool has no preparation open to close");
    --_needPrepare;
    if (_needPrepare == 0)
        DoPrepareOK();
}

void DuckLoadMgr::DoPrepareOK() {
    // Called from inside an entry's completion, which goes on to serve its waiting claims.
    if (const auto error = GuardedCall(Action(_prepareAction)))
        ZLogger::Error("The pool's preparation callback failed: {0}", *error);
}

void DuckLoadMgr::ClearCache() {
    for (const Ref<DuckLoadDict>& dict : _dicts)
        dict->ClearCache();
}

void DuckLoadMgr::Destroy() {
    const Ref self(this);
    _prepareAction = nullptr;
    ZLogger::Info("---Destroy DuckLoadMgr---");
    for (const Ref<DuckLoadDict>& dict : std::exchange(_dicts, {}))
        dict->Destroy();
    _emptyList.clear();
    if (_cachePool)
        DestroyImmediate(_cachePool->sceneObject());
    ZLogger::Info("---Destroy DuckLoadMgr Done---");
}

Ref<SceneObject> DuckLoadMgr::GetEmptyGo() {
    // A spare destroyed while parked (by a holder that gave it back and went on using it, or with the cache root) is
    // dropped, not handed to the next view as its root.
    while (!_emptyList.empty()) {
        Ref<SceneObject> go = _emptyList.Take();
        if (!go)
            continue;
        if (!go->activeSelf())
            go->SetActive(true);
        return go;
    }
    return SceneObject::Create("DuckEmpty");
}

void DuckLoadMgr::RecycleEmptyGo(const Ref<SceneObject>& go) {
    if (!go)
        return;
    // Destroyed for its children, the cache root would take every parked copy and spare with it, and the pool could
    // never park or hand out another.
    if (_cachePool && _cachePool->IsChildOf(go->transform()))
        throw ArgumentError(
            Format("{0} holds the instance pool's cache root, and is no empty object to give back", go->name()));
    if (!go->children().empty()) {
        ZLogger::Error("{0}", DuckUtils::Detail(go->transform()));
        DestroyImmediate(go);
        return;
    }
    if (!_cachePool) {
        DestroyImmediate(go);
        return;
    }
    // Queued twice, one object would become the root of two views.
    if (_emptyList.Contains(go))
        return;
    // The next taker gets it as a fresh spare, not with the name, tag, layer or pose its last user gave it.
    go->setName("DuckEmpty");
    go->tag = "Untagged";
    go->setLayer(0);
    Transform& tr = *go->transform();
    tr.SetParent(_cachePool, false);
    tr.setLocalPosition({0, 0, 0});
    tr.setLocalRotation(Quaternion::identity());
    tr.setLocalScale(Vector3::one());
    _emptyList.Give(go);
    if (!go->activeSelf())
        go->SetActive(true);
}

template <class T>
Ref<T> DuckLoadMgr::TakeFree(FreeList<T>& list) {
    Ref<T> spare = list.Take();
    return spare ? spare : New<T>();
}

Ref<DuckItem> DuckLoadMgr::GetDuckItem() {
    return TakeFree(_duckItemList);
}

namespace {

/// A record or handle still in use, handed out again, would serve two requesters at once: the next taker's binding
/// would take the first one's objects away.
void CheckFree(bool inUse, std::string_view what, std::string_view giveBack) {
    if (inUse)
        throw ArgumentError(Format("The {0} is still in use and cannot go back to the free list: {1}", what, giveBack));
}

} // namespace

void DuckLoadMgr::RecycleDuckItem(const Ref<DuckItem>& duckItem) {
    if (duckItem)
        CheckFree(static_cast<bool>(duckItem->res()), "claim record", "its Dispose gives it back");
    // Queued twice, one record would go to two takers; the same holds for the handles below.
    _duckItemList.Give(duckItem);
}

namespace {

/// How many spare handles a take looks at for one that nobody holds any more. A script's hold ends when its collector
/// runs, so the few it still holds are passed over and taken later, and a take stays cheap when many are held.
constexpr size_t HandlesLookedAt = 8;

} // namespace

template <class T>
Ref<T> DuckLoadMgr::TakeFreeHandle(FreeList<T>& list) {
    Ref<T> spare = list.TakeUnheld(HandlesLookedAt);
    return spare ? spare : New<T>();
}

Ref<DuckResult> DuckLoadMgr::GetDuckResult() {
    return TakeFreeHandle(_duckResultList);
}

void DuckLoadMgr::RecycleDuckResult(const Ref<DuckResult>& duckResult) {
    if (duckResult)
        CheckFree(duckResult->inUse(), "requester handle", "its Del gives it back");
    _duckResultList.Give(duckResult);
}

Ref<SmallDuck> DuckLoadMgr::GetSmallDuck() {
    return TakeFreeHandle(_smallList);
}

void DuckLoadMgr::RecycleSmallDuck(const Ref<SmallDuck>& smallDuck) {
    if (smallDuck)
        CheckFree(smallDuck->inUse(), "one-shot requester", "its Del gives it back");
    _smallList.Give(smallDuck);
}

Ref<Transform> DuckLoadMgr::CasterTransform() {
    const Ref<GameCameraManager>& rig = GameCameraManager::Instance();
    if (!rig)
        return nullptr;
    const Ref<SceneObject> caster = rig->cameraCasterGo();
    return caster ? caster->transform() : nullptr;
}

bool DuckLoadMgr::IsParked(const Transform& tr) {
    const Ref<Transform> root = _instance ? _instance->_cachePool : nullptr;
    return root && tr.IsChildOf(root);
}

int DuckLoadMgr::PathId(const std::string& path) {
    // A text keeps its place in the table for the whole run, so a path asked for again, as the looks are at each
    // battle and a material tag at each text, keeps its id and its pool entry: a new id each time grew the table and
    // the pool's entries without end, and loaded the same asset under each.
    static std::unordered_map<std::string, int> given;
    if (const auto found = given.find(path); found != given.end())
        return found->second;
    int id = StrForCS::AddStr(path);
    if (id == 0)
        id = StrForCS::AddStr(path);
    given.emplace(path, id);
    return id;
}

} // namespace Vesk
