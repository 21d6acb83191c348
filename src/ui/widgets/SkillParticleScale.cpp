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
    // Taken again at each scale: effects move parts between them while they play, and with the list of the wake a
    // system moved in never took a scale, and one moved out to another effect went on taking this one's.
    _pss = owner().GetComponentsInChildren<ParticleSystem>(true);
    for (const Ref<ParticleSystem>& system : _pss)
        system->transform()->setLocalScale(Vector3(1, 1, 1) * _scaleSize);
}

} // namespace Vesk
