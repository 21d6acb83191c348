/*
 * Keeps the list of enabled renderers and what they have in common: materials, shader values and
 * visibility. SubmitMesh turns a mesh into draw items that point back to the renderer and its
 * values. MarkSeen leaves a mark during the frame, which AnnounceVisibility then compares with the
 * last known state and clears.
 */
#include "platform/graphics/Renderer.h"

#include "platform/graphics/LightmapSettings.h"
#include "platform/object/Console.h"

namespace Vesk {
namespace {

std::vector<Renderer*> enabledRenderers;

const int lightmapId = Shader::PropertyToID("_Lightmap");
const int lightmapTilingId = Shader::PropertyToID("_Lightmap_ST");

} // namespace

void Renderer::setSharedMaterial(const Ref<Material>& material) {
    if (_materials.empty())
        _materials.push_back(material);
    else
        _materials.front() = material;
}

const std::vector<Ref<Material>>& Renderer::materials() {
    for (size_t i = 0; i < _materials.size(); ++i)
        OwnMaterial(i);
    return _materials;
}

void Renderer::SetPropertyBlock(const Ref<MaterialPropertyBlock>& block) {
    if (block)
        _values = block->values;
    else
        _values.Clear();
}

const std::vector<Renderer*>& Renderer::Enabled() {
    return enabledRenderers;
}

void Renderer::AnnounceVisibility() {
    // Listeners may enable, disable or destroy renderers, which would alter the list during the
    // loop. So the changed ones are gathered first, and checked again before their turn.
    std::vector<Ref<Renderer>> changed;
    for (Renderer* renderer : enabledRenderers)
        if (std::exchange(renderer->_wasSeen, false) != renderer->_isVisible)
            changed.emplace_back(renderer);
    for (const Ref<Renderer>& renderer : changed)
        if (renderer && renderer->isActiveAndEnabled())
            renderer->SetVisible(!renderer->_isVisible);
}

void Renderer::OnEnable() {
    _enabledIndex = enabledRenderers.size();
    enabledRenderers.push_back(this);
}

void Renderer::OnDisable() {
    // The last renderer moves into the gap: when A leaves A, B, C, then C takes index 0 and the
    // list is C, B. The stored index spares a search, so it must follow the move.
    enabledRenderers.back()->_enabledIndex = _enabledIndex;
    enabledRenderers[_enabledIndex] = enabledRenderers.back();
    enabledRenderers.pop_back();
    _wasSeen = false;
    if (_isVisible)
        SetVisible(false);
}

void Renderer::SubmitMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, DrawList& draws) {
    if (!mesh)
        return;
    ApplyLightmap();
    const Vector3 center = matrix.MultiplyPoint3x4(mesh->bounds().center);
    // With three materials and two sub-meshes, the items draw sub-meshes 0, 1 and 1. `values` is a
    // pointer, so the renderer must outlive the list's use.
    for (int i = 0; i < std::ssize(_materials); ++i)
        draws.push_back({.mesh = mesh,
                         .subMesh = std::min(i, mesh->subMeshCount() - 1),
                         .material = _materials[i],
                         .matrix = matrix,
                         .values = &_values,
                         .owner = this,
                         .sortingLayer = sortingLayerID,
                         .sortingOrder = sortingOrder,
                         .center = center});
}

Bounds Renderer::ToWorld(Bounds local) const {
    return local.Transformed(transform()->localToWorldMatrix());
}

const Ref<Material>& Renderer::OwnMaterial(size_t index) {
    Ref<Material>& material = _materials[index];
    // A recorded id marks a copy made here, so a second read returns the same material, while a
    // shared one set later is copied in its turn.
    if (material && !Contains(_ownMaterials, material->GetInstanceID())) {
        material = New<Material>(material);
        material->setName(material->name() + " (Instance)");
        _ownMaterials.push_back(material->GetInstanceID());
    }
    return material;
}

void Renderer::ApplyLightmap() {
    const std::vector<Ref<LightmapData>>& all = LightmapSettings::lightmaps;
    const bool hasLightmap = lightmapIndex >= 0 && lightmapIndex < std::ssize(all) && all[lightmapIndex];
    // Returns only if there is no lightmap now and was none at the last call. When one has just
    // gone, it carries on, to replace the old texture by null.
    if (!std::exchange(_hasLightmap, hasLightmap) && !hasLightmap)
        return;
    _values.SetObject(lightmapId, hasLightmap ? all[lightmapIndex]->lightmapColor : nullptr);
    _values.SetVector(lightmapTilingId, lightmapScaleOffset);
}

void Renderer::SetVisible(bool isVisible) {
    // Set before the calls, so that listeners already read the new state.
    _isVisible = isVisible;
    for (const Ref<VisibilityListener>& listener : owner().GetComponents<VisibilityListener>())
        if (listener)
            Guarded([&] { isVisible ? listener->OnBecameVisible() : listener->OnBecameInvisible(); });
}

} // namespace Vesk
