#pragma once

#include "battle/actors/Cat.h"

namespace Vesk {

class AvatarLeg;
class JumpLeg;

/// `Lynx`: a jumping actor, one model that scripts throw along an arc toward a target.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") Lynx final : public Cat {
public:
    PATCHABLE Ref<Cat> SetInfo() override;
    uint8_t GetCatType() const override { return 2; }

    /// See `JumpLeg::StartToJump`.
    void StartToJump(float speed, float up_a, float time, float down_a, const Ref<Transform>& tr, Action callback);
    /// Loads the model that the descriptor names, with its material.
    PATCHABLE void ReadyToWork(const Ref<Fish>& fish) override;
    /// Advances the jump by one tick, then the base tick.
    PATCHABLE void Update() override;

    NO_SCRIPT const Ref<SceneObject>& model() const { return _model; }

protected:
    void _OK() override;
    void _Done() override;
    void _Combine() override;
    void _Dispose() override;
    void _Del() override;

private:
    Ref<JumpLeg> _jumpLeg;
    Ref<AvatarLeg> _body;
    Ref<SceneObject> _model;
    bool _loading = false;
    int _num = 1;
    int _count = 0;
};

} // namespace Vesk
