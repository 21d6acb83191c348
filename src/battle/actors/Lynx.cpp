#include "battle/actors/Lynx.h"

#include "battle/actors/CatMgr.h"
#include "battle/actors/JumpLeg.h"

namespace Vesk {

Ref<Cat> Lynx::SetInfo() {
    _jumpLeg = CatMgr::Instance()->GenJumpLeg(Ref(this));
    return Cat::SetInfo();
}

void Lynx::StartToJump(float speed, float up_a, float time, float down_a, const Ref<Transform>& tr, Action callback) {
    if (!_jumpLeg)
        throw Error("The actor has been given back");
    _jumpLeg->StartToJump(speed, up_a, time, down_a, tr, std::move(callback));
}

void Lynx::Update() {
    const Ref self(this);
    const uint32_t generation = this->generation();
    if (_jumpLeg)
        _jumpLeg->Update(1);
    // A landing callback may have given the actor back.
    if (isPooled() || generation != this->generation())
        return;
    Cat::Update();
}

void Lynx::_Del() {
    if (const Ref<JumpLeg> leg = std::exchange(_jumpLeg, nullptr))
        leg->Del();
    Cat::_Del();
}

} // namespace Vesk
