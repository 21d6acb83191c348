#include "battle/appearance/AvatarLeg.h"

#include "battle/actors/Cat.h"
#include "battle/actors/CatMgr.h"
#include "battle/appearance/AvatarInfo.h"
#include "battle/appearance/DisappearPro.h"
#include "battle/appearance/MatUtil.h"
#include "core/game/StrForCS.h"
#include "core/logging/ZLogger.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckMat.h"
#include "world/pool/DuckPeer.h"
#include "world/pool/DuckUtils.h"

#include <cmath>
#include <limits>

namespace Vesk {

AvatarLeg::~AvatarLeg() {
    if (_peer)
        _peer->Forget();
    // Let go of without `Del`, and so with nothing claimed: only the handles go back.
    for (Ref<DuckResult>* handle : {&_modelDr, &_matDr})
        if (const Ref<DuckResult> held = std::exchange(*handle, nullptr))
            Guarded([&] { held->Del(); });
}

Ref<AvatarLeg> AvatarLeg::SetInfo(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad) {
    _iLoad = iLoad;
    DuckLoadMgr& pool = *DuckLoadMgr::Instance();
    if (!_peer)
        _peer = New<DuckPeer>(*this, nullptr, this);
    _modelDr = pool.GenDuckResult(iLen, _peer, 1);
    _matDr = pool.GenDuckResult(iLen, _peer, 1);
    _shader = 0;
    _num = 2;
    _shared = true;
    // A part given back while flashing would make its next owner flash.
    _flash = false;
    return Ref(this);
}

void AvatarLeg::ReadyToWork(int modelIndex, int matIndex) {
    // Both refused before anything changes: a model asked for with a material that the pool refuses would leave the
    // part half way to a swap, and loaded for nobody.
    Cat::CheckId("modelIndex", modelIndex);
    Cat::CheckId("matIndex", matIndex);
    const Ref self(this);
    const ScopeExit hold([this] { HoldWhileClaiming(); });
    _loading = false;
    _done = false;
    _count = 0;
    _modelDr->ReadyToWork(modelIndex);
    _matDr->ReadyToWork(matIndex);
    _loading = true;
    _load = _modelDr->load() || _matDr->load();
    _Done();
}

void AvatarLeg::OK() {
    ++_count;
    _Done();
}

void AvatarLeg::_Done() {
    if (_loading && _count == _num) {
        _done = true;
        if (const Ref<ILoad> owner = _iLoad)
            owner->OK();
    }
}

void AvatarLeg::Crash(const std::string& log) {
    if (const Ref<ILoad> owner = _iLoad)
        owner->Crash(log);
}

void AvatarLeg::Knock() {
    if (_load && _loading)
        TakeOff(_modelDr->load());
}

void AvatarLeg::TakeOff(bool modelLeaves) {
    // Before the part's own material comes off: a look's clone on the body goes back to its pool, not to nothing.
    if (_model && modelLeaves)
        MatUtil::TakeOffLooks(_model);
    if (_render && _mat) {
        const Ref<AvatarInfo> info = _model ? _model->GetComponent<AvatarInfo>() : nullptr;
        _render->setSharedMaterial(info ? info->material : nullptr);
    }
    if (_mat) {
        if (_setShaderIntList)
            for (const auto& [name, value] : *_setShaderIntList)
                _mat->SetInt(name, value.pre);
        if (_duckMat)
            _duckMat->RestoreMaterial(_mat);
    }
    // Every fade that was started, not only the last, so that none writes to the model's next owner.
    if (_model)
        for (const Ref<DisappearPro>& fade : _model->GetComponents<DisappearPro>())
            DestroyImmediate(fade);
    _model = nullptr;
    _render = nullptr;
    _anim = nullptr;
    _mat = nullptr;
    _duckMat = nullptr;
}

Ref<Material> AvatarLeg::Variant() const {
    if (_flash)
        return _duckMat->GetFlash();
    if (_shader != 0)
        return _duckMat->GetShaderMaterial(StrForCS::GetStr(_shader), _shared);
    return _duckMat->GetBaseMaterial(_shared);
}

void AvatarLeg::Combine() {
    if (!_load || !_loading)
        return;
    const Ref self(this);
    const ScopeExit hold([this] { HoldWhileClaiming(); });
    _loading = false;
    _modelDr->Combine();
    _matDr->Combine();

    const Ref<EngineObject> object = _modelDr->ob();
    const Ref<SceneObject> model = As<SceneObject>(object);
    if (!model) {
        if (object) {
            ZLogger::Error("[AvatarLeg] {0} is not a scene object", _modelDr->using_path());
            if (const Ref<ILoad> owner = _iLoad)
                owner->Crash("");
        }
        return;
    }
    _model = model;
    if (const Ref<EngineObject> worn = _matDr->ob(); worn && !As<Material>(worn))
        ZLogger::Error("[AvatarLeg] {0} is not a material", _matDr->using_path());
    if (As<Material>(_matDr->ob())) {
        _duckMat = _matDr->duckMat();
        _mat = Variant();
        if (_setShaderIntList) {
            OrderedMap<std::string, MatValue> applied;
            for (const auto& [name, value] : *_setShaderIntList) {
                applied[name] = {_mat->HasProperty(name) ? _mat->GetInt(name) : 0, value.now};
                _mat->SetInt(name, value.now);
            }
            _setShaderIntList = std::move(applied);
        }
    }

    Ref<AvatarInfo> info = model->GetComponent<AvatarInfo>();
    const bool isNew = !info;
    if (isNew) {
        info = model->AddComponent<AvatarInfo>();
        info->render = DuckUtils::FindRender(model->transform());
        info->anim = DuckUtils::FindAnim(model->transform());
        info->material = info->render ? info->render->sharedMaterial() : nullptr;
    }
    _render = info->render;
    _anim = info->anim;
    if (_render) {
        if (_mat)
            _render->setSharedMaterial(_mat);
        if (isNew)
            Measure(*info);
    }
}

namespace {

/// Thousandths of a unit, floored; a size too large for an int, from content, stays at the largest, and one that is
/// no number counts as 0.
int Thousandths(float size) {
    const float scaled = std::floor(size * 1000);
    if (std::isnan(scaled))
        return 0;
    return scaled < static_cast<float>(std::numeric_limits<int>::max()) ? static_cast<int>(scaled)
                                                                        : std::numeric_limits<int>::max();
}

} // namespace

void AvatarLeg::Measure(AvatarInfo& info) const {
    Bounds bounds;
    if (const Ref<SkinnedMeshRenderer> skinned = As<SkinnedMeshRenderer>(_render)) {
        bounds = skinned->localBounds();
    } else if (As<MeshRenderer>(_render)) {
        const Ref<MeshFilter> filter = _render->sceneObject()->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh)
            return;
        bounds = filter->sharedMesh->bounds();
    } else {
        return;
    }
    const Transform& tr = *_render->transform();
    const Vector3 e = Vector3::Scale(tr.localRotation() * bounds.extents, tr.localScale());
    info.height = Thousandths(std::abs(e.y) * 2);
    info.radius = Thousandths(std::max(std::abs(e.x), std::abs(e.z)));
}

void AvatarLeg::CalcSize() {
    if (!_model || !_render)
        return;
    if (const Ref<AvatarInfo> info = _model->GetComponent<AvatarInfo>()) {
        _height = DetNumber(info->height, 1000);
        _radius = DetNumber(info->radius, 1000);
    }
}

void AvatarLeg::SetShader(int shader, bool shared, bool flash) {
    if (shader == _shader && shared == _shared && flash == _flash)
        return;
    // Its name is read when the variant is chosen, which may be inside the pool's tick, where a failure would leave
    // the actor unassembled.
    Cat::CheckId("The shader", shader);
    _shader = shader;
    _shared = shared;
    _flash = flash;
    // Without a material in use there is nothing to swap; the next `Combine` applies the choice.
    if (!_done || !_mat || !_duckMat)
        return;
    if (_render)
        _render->setSharedMaterial(nullptr);
    _duckMat->RestoreMaterial(_mat);
    _mat = Variant();
    if (_render)
        _render->setSharedMaterial(_mat);
}

void AvatarLeg::SetInt(const std::string& name, int value) {
    if (!_setShaderIntList)
        _setShaderIntList.emplace();
    (*_setShaderIntList)[name] = {_mat ? _mat->GetInt(name) : 0, value};
    if (_mat)
        _mat->SetInt(name, value);
}

void AvatarLeg::SetBurn(int shader, float time, float delay) {
    // The fade switches to the shader when its delay ends, inside a frame, where a bad id could not be refused.
    Cat::CheckId("The shader", shader);
    // A delay that is no number started the fade at once, and a time that is no number ended it there.
    if (!std::isfinite(time) || std::isnan(delay))
        throw ArgumentError(Format("A fade of {0} seconds after {1} seconds cannot be run", time, delay));
    if (_mat && _model)
        _model->AddComponent<DisappearPro>()->Init(Ref(this), shader, time, delay);
}

void AvatarLeg::Dispose() {
    const Ref self(this);
    _loading = _load = _done = false;
    _count = 0;
    _height = _radius = DetNumber::zero();
    _shader = 0;
    _shared = true;
    // The overrides come off the material before the record of them goes.
    TakeOff(true);
    _setShaderIntList.reset();
    if (_modelDr)
        _modelDr->Dispose();
    if (_matDr)
        _matDr->Dispose();
    HoldWhileClaiming();
}

void AvatarLeg::HoldWhileClaiming() {
    if (_peer)
        _peer->HoldWhileClaiming({_modelDr.get(), _matDr.get()});
}

void AvatarLeg::Del() {
    // Given back already: a second return would hand the part out twice.
    if (!_modelDr)
        return;
    const Ref self(this);
    TakeOff(true);
    _setShaderIntList.reset();
    _iLoad = nullptr;
    if (const Ref<DuckResult> handle = std::exchange(_modelDr, nullptr))
        handle->Del();
    if (const Ref<DuckResult> handle = std::exchange(_matDr, nullptr))
        handle->Del();
    _loading = _load = _done = false;
    HoldWhileClaiming();
    CatMgr::Instance()->RecycleAvatarFlag(self);
}

} // namespace Vesk
