#include "render/vfx/VFXEffect.h"

#include "render/vfx/VFXManager.h"

namespace Vesk {

void VFXEffect::OnEnable() {
    _distortionRenderer = sceneObject()->GetComponent<Renderer>();
    if (!_distortionRenderer)
        return;
    // The engine no longer draws it; only the distortion pass does, and the renderer stays off after that.
    _distortionRenderer->setEnabled(false);
    _distortionMaterial = _distortionRenderer->sharedMaterial();
    VFXManager::Instance()->Register(*this);
    _isRegistered = true;
}

void VFXEffect::OnDisable() {
    if (std::exchange(_isRegistered, false))
        VFXManager::Instance()->Deregister(*this);
}

void VFXSingleton::Init() {
    VFXManager::Instance()->Register(*this);
}

void VFXSingleton::OnDispose() {
    VFXManager::Instance()->Deregister(*this);
}

} // namespace Vesk
