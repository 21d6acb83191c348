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

    /// Stored, so that an effect can be authored at a scale, and a copy knows the scale that its systems carry.
    STORED float _scaleSize = 1;
    std::vector<Ref<ParticleSystem>> _pss;
};

} // namespace Vesk
