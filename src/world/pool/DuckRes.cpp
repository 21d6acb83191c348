#include "world/pool/DuckRes.h"

#include "core/logging/ZLogger.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Renderer.h"
#include "platform/object/Containers.h"
#include "platform/particles/ParticleSystem.h"
#include "resources/manager/ResManager.h"
#include "world/pool/DuckDefine.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckMat.h"

#include <algorithm>
#include <limits>

namespace Vesk {

namespace {

/// An effect starts with its stages from `DuckDefine::effectLayer` on hidden; its holder shows them in turn.
void HideLaterStages(SceneObject& effect) {
    const auto& children = effect.children();
    for (size_t i = std::max(DuckDefine::effectLayer, 0); i < children.size(); ++i)
        children[i]->SetActive(false);
}

// An effect's children are numbered from 1 in order; a template without children counts as one.
bool HasNumberedChildren(const SceneObject& go) {
    const auto& children = go.children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->name() != std::to_string(i + 1))
            return false;
    return true;
}

/// The scripts' particle helpers recolour and retime a copy's effect, and its renderers take property blocks: the next
/// holder, who may set none of them, would otherwise show the last one's team colour. A copy is made with no block.
void LikeTemplateLook(SceneObject& copy, const SceneObject& original) {
    const Ref<ParticleSystem> mine = copy.GetComponent<ParticleSystem>();
    const Ref<ParticleSystem> theirs = original.GetComponent<ParticleSystem>();
    if (mine && theirs && mine->main && theirs->main) {
        mine->main->startColor = theirs->main->startColor;
        ParticleCurve& lifetime = mine->main->startLifetime;
        const ParticleCurve& made = theirs->main->startLifetime;
        lifetime.constant = made.constant;
        lifetime.limit = made.limit;
        // A curve of its own, as instantiation gave it: sharing the template's would let one holder's edit reach all.
        if (!made.curve)
            lifetime.curve = nullptr;
        else if (!lifetime.curve)
            lifetime.curve = New<AnimationCurve>(*made.curve);
    }
    for (const Ref<Renderer>& renderer : copy.GetComponents<Renderer>())
        if (renderer)
            renderer->SetPropertyBlock(nullptr);
}

/// What a holder may have changed on a copy goes back to the template's, so that the next holder, say in the next
/// battle, gets it as a new instance would be: the name, the pose of the root, and the layers and activity of the
/// template's nodes, with their effects' colours. Parked under the inactive root, nothing it holds wakes for it.
void LikeTemplate(SceneObject& copy, const SceneObject& original, const Ref<Transform>& cacheRoot) {
    LikeTemplateLook(copy, original);
    copy.setLayer(original.layer());
    if (copy.activeSelf() != original.activeSelf())
        copy.SetActive(original.activeSelf());
    const auto& mine = copy.children();
    const auto& theirs = original.children();
    for (size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i)
        if (mine[i] && theirs[i])
            LikeTemplate(*mine[i], *theirs[i], cacheRoot);
    // Hung on the copy by someone else, say an effect on an actor's hand: it would come out again on the next holder.
    // It waits under the cache root instead, as gone for whoever holds it, until that one gives it back.
    if (mine.size() > theirs.size())
        for (const Ref<SceneObject>& other : std::vector(mine.begin() + std::ptrdiff_t(theirs.size()), mine.end()))
            if (other)
                other->transform()->SetParent(cacheRoot, false);
}

void ResetToTemplate(SceneObject& copy, const SceneObject& original, bool isEffect) {
    copy.setName(original.name() + "(Clone)");
    copy.transform()->setLocalRotation(original.transform()->localRotation());
    copy.transform()->setLocalScale(original.transform()->localScale());
    LikeTemplate(copy, original, DuckLoadMgr::Instance()->cachePool());
    if (isEffect)
        HideLaterStages(copy);
}

} // namespace

DuckRes::DuckRes(std::string path, DuckLoadDict* dict, int resType)
    : _myDict(dict), _path(std::move(path)), _isUI(resType == DuckDefine::ResType_UI),
      _needCache(resType != DuckDefine::ResType_NoCache) {
    _onLoaded = LoadFinished(this, &DuckRes::_OK);
}

void DuckRes::CalcMaxCount() {
    _maxCount = std::max(_maxCount, waitCount() + doneCount());
    _needCount = std::max(_needCount, _maxCount);
}

void DuckRes::CalcNeedCount() {
    _needCount = _maxCount >= _needCount ? _maxCount : (_needCount + _maxCount) / 2;
    _maxCount = 0;
    _needCount = std::max(_needCount, prepareNum - doneCount());
}

void DuckRes::StartLoad(const Ref<DuckItem>& item) {
    if (_done && !_resItem) {
        _doneList.push_back(item);
        item->OK(nullptr);
    } else if (_done && !_isGo) {
        _doneList.push_back(item);
        item->OK(_res_ob);
    } else {
        _waitList.push_back(item);
    }
}

void DuckRes::Dispose(const Ref<DuckItem>& item) {
    const Ref self(this);
    if (!item->done()) {
        RemoveFirst(_waitList, item);
        return;
    }
    RemoveFirst(_doneList, item);
    if (_isGo) {
        const Ref<SceneObject> go = As<SceneObject>(item->ob());
        const bool room = DuckDefine::cacheCount < DuckDefine::cacheMaxLimit || cacheCount() < prepareNum - doneCount();
        if (_needCache && go && room) {
            if (_go)
                ResetToTemplate(*go, *_go, _isEffect);
            Park(go);
        } else if (go)
            DestroyImmediate(go);
    }
    if (!_needCache && _waitList.empty() && _doneList.empty() && _cacheList.empty())
        _Dispose(false);
}

bool DuckRes::CacheForNew() {
    // A parked copy destroyed meanwhile (by a holder that went on using it after giving it back, or with the cache
    // root) would reach its next requester as nothing, reported as loaded.
    std::erase_if(_cacheList, [](const Ref<SceneObject>& go) {
        if (go)
            return false;
        --DuckDefine::cacheCount;
        return true;
    });
    if (_waitList.empty() || _cacheList.empty())
        return false;
    const Ref<Transform> anchor = DuckLoadMgr::CasterTransform();
    for (size_t i = 0; i < _waitList.size(); ++i) {
        const Ref<DuckItem> claim = _waitList[i];
        if (claim->GetLen(anchor) < 0)
            continue;
        // A distance may come from a script, which may have given claims back meanwhile, this one among them: the
        // place it had may now be another's, one beyond the load distance say.
        const auto at = std::find(_waitList.begin(), _waitList.end(), claim);
        if (at == _waitList.end() || _cacheList.empty())
            return false;
        MoveToDone(size_t(at - _waitList.begin()), Unpark());
        return true;
    }
    return false;
}

bool DuckRes::NewGo() {
    const Ref self(this);
    Ref<DuckItem> chosen;
    if (!_waitList.empty()) {
        const Ref<Transform> anchor = DuckLoadMgr::CasterTransform();
        float best = -std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < _waitList.size(); ++i) {
            const Ref<DuckItem> claim = _waitList[i];
            const float len = claim->GetLen(anchor);
            if (!(len > 0) || len <= best)
                continue;
            chosen = claim;
            best = len;
            if (DuckDefine::minLoad)
                break;
        }
        if (!chosen && !needPrepare())
            return false;
    }
    const Ref<SceneObject> go = Instantiate(_go, DuckLoadMgr::Instance()->cachePool());
    go->transform()->setLocalPosition({0, 0, 0});
    if (_isEffect)
        HideLaterStages(*go);
    // Distances may come from scripts, which may have given claims back meanwhile: the chosen one is looked for where
    // it is now, and a copy for one that has gone is parked.
    const auto at = chosen ? std::find(_waitList.begin(), _waitList.end(), chosen) : _waitList.end();
    if (at != _waitList.end())
        MoveToDone(size_t(at - _waitList.begin()), go);
    else
        Park(go);
    if (_prepareCounted && !needPrepare())
        ClosePrepare();
    return true;
}

bool DuckRes::Recycle() {
    if (!_waitList.empty())
        return false;
    bool destroyed = false;
    if (cacheCount() > _needCount && cacheCount() > prepareNum - doneCount()) {
        DestroyImmediate(Unpark());
        destroyed = true;
    }
    if (_doneList.empty() && _cacheList.empty() && _needCount == 0)
        _Dispose(true);
    return destroyed;
}

void DuckRes::ClearCache() {
    while (cacheCount() > waitCount() && cacheCount() > prepareNum - doneCount())
        EngineObject::Destroy(Unpark());
}

void DuckRes::Destroy() {
    const Ref self(this);
    if (!_waitList.empty() || !_doneList.empty())
        ZLogger::Error("path:{0} wait:{1} done:{2}", _path, waitCount(), doneCount());
    // Nobody is told, but the handles let go of these claims: each held the other.
    for (const Ref<DuckItem>& claim : std::exchange(_waitList, {}))
        claim->Forget();
    for (const Ref<DuckItem>& claim : std::exchange(_doneList, {}))
        claim->Forget();
    while (!_cacheList.empty())
        DestroyImmediate(Unpark());
    _Dispose(false);
    ClosePrepare();
    // The callback holds the entry, which the pool is letting go of.
    _onLoaded = nullptr;
}

void DuckRes::ExcuteLoad() {
    if (_done || _isLoad || Contains(_myDict->waitLoadList(), Ref(this)))
        return;
    // This is the load the next request would have queued: one more would run beside it, and its end not be counted.
    _needLoad = false;
    ++DuckDefine::loadCount;
    _StartLoad();
}

void DuckRes::_StartLoad() {
    _isLoad = true;
    if (_isUI) {
        ResManager::Instance()->LoadRes(LoadParam::UINormalLoadParam(_path, _onLoaded));
        return;
    }
    ResManager::Instance()->LoadRes(New<LoadParam>(_path, _onLoaded, Any(), LoadPriority::Normal,
                                                   BaseResLoadType::BRLT_ABCacheLoad,
                                                   RIContentType::RICT_AB_ASYNC_RESOBJ, false, _needCache));
}

void DuckRes::_OK(const LoadResult& result) {
    const Ref self(this);
    const Ref<ResItem> item = result.item;
    if (!_isLoad) {
        if (item)
            GiveBack(item);
        return;
    }
    --DuckDefine::loadCount;
    _isLoad = false;
    _done = true;
    _myDict->LoadDone(this);

    Ref<EngineObject> served;
    if (item) {
        _resItem = item;
        _res_ob = item->res();
        if (const Ref<SceneObject> go = As<SceneObject>(_res_ob)) {
            _isGo = true;
            _go = go;
            _isEffect = _path.find("Effect/Skill") != std::string::npos && HasNumberedChildren(*go);
            // The done step hands out instances.
            return;
        }
        _isGo = false;
        if (const Ref<Material> material = As<Material>(_res_ob))
            _duckMat = New<DuckMat>(material);
        served = _res_ob;
    }
    if (prepareNum > 0) {
        prepareNum = 0;
        ClosePrepare();
    }
    // Callbacks may give claims back or release this entry and ask again; a new load ends the walk.
    const unsigned generation = _generation;
    while (!_waitList.empty() && _done && generation == _generation) {
        const Ref<DuckItem> claim = _waitList.back();
        _waitList.pop_back();
        _doneList.push_back(claim);
        // One requester's error must not leave the others waiting for an asset that has come.
        Guarded([&] { claim->OK(served); });
    }
}

void DuckRes::_Dispose(bool recycle) {
    const Ref self(this);
    ++_generation;
    if (_done)
        _myDict->DisposeDone(this, recycle);
    if (_isLoad) {
        --DuckDefine::loadCount;
        _isLoad = false;
        ResManager::Instance()->CancelLoadRes(_path, _onLoaded);
    }
    if (const Ref<ResItem> item = std::exchange(_resItem, {})) {
        if (const Ref<DuckMat> mat = std::exchange(_duckMat, {}))
            mat->Dispose();
        GiveBack(item);
        _go = nullptr;
        _res_ob = nullptr;
        _isGo = false;
    }
    _isEffect = false;
    _needLoad = true;
    _done = false;
}

void DuckRes::OpenPrepare() {
    if (_prepareCounted)
        return;
    _prepareCounted = true;
    if (const Ref<DuckLoadMgr>& manager = DuckLoadMgr::Instance())
        manager->AddPrepare(this);
}

void DuckRes::ClosePrepare() {
    if (!_prepareCounted)
        return;
    _prepareCounted = false;
    // A script may have lowered the count for this entry already.
    if (const Ref<DuckLoadMgr>& manager = DuckLoadMgr::Instance(); manager && manager->prepareCount() > 0)
        manager->RemPrepare(this);
}

void DuckRes::Park(const Ref<SceneObject>& go) {
    go->transform()->SetParent(DuckLoadMgr::Instance()->cachePool(), false);
    go->transform()->setLocalPosition({0, 0, 0});
    _cacheList.push_back(go);
    ++DuckDefine::cacheCount;
}

Ref<SceneObject> DuckRes::Unpark() {
    Ref<SceneObject> go = std::move(_cacheList.front());
    _cacheList.erase(_cacheList.begin());
    --DuckDefine::cacheCount;
    return go;
}

void DuckRes::GiveBack(const Ref<ResItem>& item) const {
    // An item that others hold, or that the cache keeps, must outlive this entry's use of it.
    if (_needCache)
        item->ReleaseRef();
    else
        ResManager::Instance()->DelRes(item);
}

void DuckRes::MoveToDone(size_t waitIndex, const Ref<EngineObject>& ob) {
    const Ref<DuckItem> claim = std::move(_waitList[waitIndex]);
    _waitList.erase(_waitList.begin() + std::ptrdiff_t(waitIndex));
    _doneList.push_back(claim);
    // As with assets: one requester's error must not stop the service of the shard in this frame.
    Guarded([&] { claim->OK(ob); });
}

} // namespace Vesk
