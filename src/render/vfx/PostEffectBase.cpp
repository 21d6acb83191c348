/*
 * Finds the camera and builds the effect's material on demand and keeps both in fields, so later
 * requests reuse them; a destroyed material is built anew.
 */
#include "render/vfx/PostEffectBase.h"

namespace Vesk {

Ref<Camera> PostEffectBase::cameraMain() {
    if (!_camera)
        _camera = GetComponent<Camera>();
    return _camera;
}

Ref<Material> PostEffectBase::postMaterial() {
    if (!_material || _material->IsDestroyed())
        _material = GenerateMaterial(_shader);
    return _material;
}

Ref<Material> PostEffectBase::GenerateMaterial(const Ref<Shader>& shader) {
    if (!shader || shader->IsDestroyed())
        return nullptr;
    return New<Material>(shader);
}

} // namespace Vesk
