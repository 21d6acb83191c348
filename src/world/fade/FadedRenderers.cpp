/*
 * Changes the alpha and the dithering of the materials of one bound object. SetAlpha,
 * StartDithering and EndDithering all go through ForEachMaterial, which gets its list from
 * Renderers(). Bind only stores the object and empties that list, so the search happens at the
 * first call that needs it.
 */
#include "world/fade/FadedRenderers.h"

#include "platform/graphics/Material.h"
#include "platform/graphics/Renderer.h"

namespace Vesk {
namespace {

constexpr std::string_view DitherKeyword = "DITHERING_ON";
constexpr int DitherQueue = 2450;
constexpr int QueueOfShader = -1;

} // namespace

void FadedRenderers::Bind(const Ref<SceneObject>& object, bool includeChildren) {
    _object = object;
    _includeChildren = includeChildren;
    _renderers.clear();
}

const std::vector<Ref<Renderer>>& FadedRenderers::Renderers() {
    // An empty result is not remembered: an object without renderers is searched again at each
    // call.
    if (_renderers.empty() && _object) {
        if (_includeChildren)
            _renderers = _object->GetComponentsInChildren<Renderer>(true);
        else if (const Ref<Renderer> own = _object->GetComponent<Renderer>())
            _renderers.push_back(own);
    }
    return _renderers;
}

template <class F>
void FadedRenderers::ForEachMaterial(F visit) {
    for (const Ref<Renderer>& renderer : Renderers())
        if (renderer)
            for (const Ref<Material>& material : renderer->materials())
                if (material)
                    visit(*material);
}

void FadedRenderers::SetAlpha(float alpha) {
    ForEachMaterial([alpha](Material& material) {
        // The colour is read back first, so that red, green and blue stay as they are.
        Color color = material.color();
        color.a = alpha;
        material.setColor(color);
    });
}

void FadedRenderers::StartDithering() {
    ForEachMaterial([](Material& material) {
        material.EnableKeyword(DitherKeyword);
        material.setRenderQueue(DitherQueue);
    });
}

// Leaves the alpha alone, which SetAlpha must bring back separately.
void FadedRenderers::EndDithering() {
    ForEachMaterial([](Material& material) {
        material.DisableKeyword(DitherKeyword);
        material.setRenderQueue(QueueOfShader);
    });
}

} // namespace Vesk
