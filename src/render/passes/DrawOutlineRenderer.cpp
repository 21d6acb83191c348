/*
 * Keeps a map from each registered object to the renderers chosen for it, and records one more
 * draw of each into the main camera's command buffer. The search and the depth-write filter run
 * only at registration, so children or materials changed later count only once the object is
 * deregistered and registered again. Disabling empties the map, after which objects must be
 * registered anew.
 */
#include "render/passes/DrawOutlineRenderer.h"

#include "platform/object/Format.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {

void DrawOutlineRenderer::OnDisable() {
    _extraDrawOutlineRenderers.clear();
}

void DrawOutlineRenderer::OutlineRegister(const Ref<SceneObject>& object) {
    // A destroyed object tests false like an empty reference but still has an identity, which
    // picks the message.
    if (!object)
        throw ArgumentError(object.identity() ? "An outline needs an object that is not destroyed"
                                              : "An outline needs an object");
    if (_extraDrawOutlineRenderers.contains(object))
        throw ArgumentError(Format("{0} is already registered for an outline", object->name()));
    static const int zWrite = Shader::PropertyToID("_ZWrite");
    std::vector<Ref<Renderer>> kept;
    for (const Ref<Renderer>& renderer : object->GetComponentsInChildren<Renderer>()) {
        // Transparent materials that write no depth would show the outline through themselves.
        const Ref<Material> material = renderer->material();
        // Read once: a `_ZWrite` of 0 drops the renderer, while 1, a material without the property
        // or no material at all keeps it.
        if (!material || !material->HasProperty(zWrite) || material->GetFloat(zWrite) != 0)
            kept.push_back(renderer);
    }
    // Even with an empty list the object counts as registered, so registering it again throws.
    _extraDrawOutlineRenderers.emplace(object, std::move(kept));
}

void DrawOutlineRenderer::OutlineDeregister(const Ref<SceneObject>& object) {
    _extraDrawOutlineRenderers.erase(object);
}

void DrawOutlineRenderer::ExcuteUpdate() {
    if (!_ultraRPContext || !_ultraRPContext->mainRenderCameraData || !_ultraRPContext->ultraPropertySheetFactory ||
        !_rendererSetting)
        return;
    const Ref<Material>& material =
        _ultraRPContext->ultraPropertySheetFactory->Get(UltraRuntimeUtilities::extraDrawShaderName)->material;
    material->SetColor(LumoUniforms::_ExtraDrawColor, _rendererSetting->settings().extraDrawColor);
    // Right after the transparent geometry, before any lens flare, whichever buffer the post effects use.
    CommandBuffer& buffer = *_ultraRPContext->mainRenderCameraData->legacyCommanderAfterAlpha;
    // Renderers destroyed since registration test false and are skipped, though their entries
    // stay.
    for (const auto& [object, renderers] : _extraDrawOutlineRenderers)
        for (const Ref<Renderer>& renderer : renderers)
            if (renderer)
                buffer.DrawRenderer(renderer, material, 0, CommandBuffer::AllPasses);
}

} // namespace Vesk
