#pragma once

#include "battle/actors/Cat.h"

namespace Vesk {

class JumpLeg;

/// `Lynx`: a jumping actor, one model that scripts throw along an arc toward a target.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") Lynx final : public Cat {
public:
    PATCHABLE Ref<Cat> SetInfo() override;
    uint8_t GetCatType() const override { return 2; }

    /// See `JumpLeg::StartToJump`.
    void StartToJump(float speed, float up_a, float time, float down_a, const Ref<Transform>& tr, Action callback);
    /// Advances the jump by one tick, then the base tick.
    PATCHABLE void Update() override;

protected:
    void _Del() override;

private:
    Ref<JumpLeg> _jumpLeg;
};

} // namespace Vesk
