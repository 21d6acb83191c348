#pragma once

#include "platform/particles/ParticleSystem.h"

namespace Vesk {

/// Scales every particle system below its object alike.
class SCRIPT_CLASS("Brenn.Plugins.UI") SkillParticleScale final : public Component {
public:
    void SetScale(float scale);

    NO_SCRIPT void Awake() override;

private:
    void Apply();

    float _scaleSize = 1;
    std::vector<Ref<ParticleSystem>> _pss;
};

} // namespace Vesk
