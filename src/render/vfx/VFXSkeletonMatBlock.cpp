/*
 * Copies public parameter fields into a UI graphic's material, sending a value when it differs
 * from the one last seen. `OnEnable` registers the component with the manager that ticks
 * `ExcuteUpdate` and sizes the caches; `OnDisable` empties them and deregisters. In between, each
 * changed value goes through a setter, which first asks `HasParam` whether the material knows the
 * name.
 */
#include "render/vfx/VFXSkeletonMatBlock.h"

namespace Vesk {

Ref<Graphic> VFXSkeletonMatBlock::curGraphic() {
    if (!_curGraphic)
        _curGraphic = GetComponent<Graphic>();
    return _curGraphic;
}

Ref<Material> VFXSkeletonMatBlock::renderMaterial() {
    const Ref<Graphic> graphic = curGraphic();
    if (!graphic)
        return nullptr;
    const Ref<Material> own = graphic->material();
    return own ? own : Graphic::defaultMaterial();
}

void VFXSkeletonMatBlock::OnEnable() {
    Init();
    // Starting from zero means that a field still at zero on the first tick is not sent, and the
    // material keeps its own value.
    _floatParamCache.assign(5, 0);
    _vectorParamCache.assign(5, Vector4());
}

void VFXSkeletonMatBlock::OnDisable() {
    _floatParamCache.clear();
    _vectorParamCache.clear();
    _paramsEnableStates.clear();
    OnDispose();
}

// The answer is kept per name until `OnDisable`, including a false one recorded while there was no
// material.
bool VFXSkeletonMatBlock::HasParam(const std::string& name) {
    const auto found = _paramsEnableStates.find(name);
    if (found != _paramsEnableStates.end())
        return found->second;
    const Ref<Material> material = renderMaterial();
    const bool has = material && material->HasProperty(name);
    _paramsEnableStates.emplace(name, has);
    return has;
}

// The graphic, and with it the material, may go after the name's state was recorded: there is then nothing to set.
void VFXSkeletonMatBlock::SetFloatShaderParam(const std::string& name, float value) {
    if (HasParam(name))
        if (const Ref<Material> material = renderMaterial())
            material->SetFloat(name, value);
}

void VFXSkeletonMatBlock::SetVectorShaderParam(const std::string& name, Vector4 value) {
    if (HasParam(name))
        if (const Ref<Material> material = renderMaterial())
            material->SetVector(name, value);
    if (const Ref<Graphic> graphic = curGraphic())
        graphic->SetMaterialDirty();
}

void VFXSkeletonMatBlock::ExcuteUpdate() {
    // The caches are empty outside the enabled span, and the loops below index them without a
    // check.
    if (_floatParamCache.size() < 5 || _vectorParamCache.size() < 5)
        return;
    const float floats[] = {floatParam0, floatParam1, floatParam2, floatParam3, floatParam4};
    const Vector4 vectors[] = {vectorParam0, vectorParam1, vectorParam2, vectorParam3, vectorParam4};
    for (size_t k = 0; k < 5; ++k) {
        if (floats[k] == _floatParamCache[k])
            continue;
        // Recorded even for an unnamed slot, so a name added later receives nothing until the
        // value changes again.
        _floatParamCache[k] = floats[k];
        // A slot whose name is missing has nothing to send.
        if (k < floatParamNames.size())
            SetFloatShaderParam(floatParamNames[k], floats[k]);
    }
    for (size_t k = 0; k < 5; ++k) {
        if (vectors[k] == _vectorParamCache[k])
            continue;
        _vectorParamCache[k] = vectors[k];
        if (k < vectorParamNames.size())
            SetVectorShaderParam(vectorParamNames[k], vectors[k]);
    }
}

} // namespace Vesk
