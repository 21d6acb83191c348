/*
 * Runs an actor made of one loaded model and a jump driver, both taken from `CatMgr` in `SetInfo`,
 * without which a load or a jump throws. `ReadyToWork` orders the load, `_OK` counts arrivals, and
 * `_Done` calls `_Combine` once the count reaches `_num`, which hangs the model under the actor's
 * scene object. `Update` steps the jump before the base.
 */
#include "battle/actors/Lynx.h"

#include "battle/actors/CatMgr.h"
#include "battle/actors/Fish.h"
#include "battle/actors/JumpLeg.h"
#include "battle/appearance/AvatarLeg.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

Ref<Cat> Lynx::SetInfo() {
    _body = CatMgr::Instance()->GenAvatarFlag(Ref<ILen>(Ref(this)), Ref<ILoad>(Ref(this)));
    _jumpLeg = CatMgr::Instance()->GenJumpLeg(Ref(this));
    _num = 1;
    return Cat::SetInfo();
}

void Lynx::StartToJump(float speed, float up_a, float time, float down_a, const Ref<Transform>& tr, Action callback) {
    if (!_jumpLeg)
        throw Error("The actor has been given back");
    _jumpLeg->StartToJump(speed, up_a, time, down_a, tr, std::move(callback));
}

void Lynx::ReadyToWork(const Ref<Fish>& fish) {
    if (!fish)
        throw ArgumentError("An actor needs a descriptor to load");
    if (!_body)
        throw Error("The jumping actor has been given back");
    const Ref self(this);
    const int model = fish->modelPath, material = fish->matPath;
    CheckId("modelPath", model);
    CheckId("matPath", material);
    _loading = false;
    _count = 0;
    Cat::ReadyToWork(fish);
    _body->ReadyToWork(model, material);
    // Set only after the load is ordered, so an `_OK` raised inside that call just counts. In that
    // case `_count` is 1 and the `_Done` below combines; otherwise 0 differs from 1 and the later
    // `_OK` does it.
    _loading = true;
    _Done();
}

void Lynx::_OK() {
    ++_count;
    _Done();
}

void Lynx::_Done() {
    if (_loading && _count == _num) {
        _loading = false;
        _Combine();
    }
}

void Lynx::_Combine() {
    _body->Knock();
    _body->Combine();
    _model = _body->model();
    if (_model) {
        Transform& tr = *_model->transform();
        tr.SetParent(sceneObject()->transform(), false);
        tr.setLocalPosition(Vector3::zero());
        tr.setLocalRotation(Quaternion::identity());
        tr.setLocalScale(Vector3::one());
    } else {
        _crash = true;
    }
    Cat::_Combine();
}

void Lynx::_Dispose() {
    _body->Dispose();
    _model = nullptr;
    Cat::_Dispose();
}

void Lynx::Update() {
    const Ref self(this);
    // A respawn inside the callback leaves the actor unpooled, so only a changed generation shows
    // that this tick belongs to the earlier spawn.
    const uint32_t generation = this->generation();
    if (_jumpLeg)
        _jumpLeg->Update(1);
    // A landing callback may have given the actor back.
    if (isPooled() || generation != this->generation())
        return;
    Cat::Update();
}

void Lynx::_Del() {
    _model = nullptr;
    // The field is emptied before `Del` runs, so a nested `_Del` finds null and skips it.
    if (const Ref<AvatarLeg> body = std::exchange(_body, nullptr))
        body->Del();
    if (const Ref<JumpLeg> leg = std::exchange(_jumpLeg, nullptr))
        leg->Del();
    Cat::_Del();
}

} // namespace Vesk
