#include "ui/widgets/SkillParticleScale.h"

#include "platform/scene/SceneObject.h"

namespace Vesk {

void SkillParticleScale::Awake() {
    _pss = owner().GetComponentsInChildren<ParticleSystem>(true);
    if (_scaleSize != 1)
        Apply();
}

void SkillParticleScale::SetScale(float scale) {
    if (scale == _scaleSize)
        return;
    _scaleSize = scale;
    Apply();
}

void SkillParticleScale::Apply() {
    for (const Ref<ParticleSystem>& system : _pss)
        if (system)
            system->transform()->setLocalScale(Vector3(1, 1, 1) * _scaleSize);
}

} // namespace Vesk
