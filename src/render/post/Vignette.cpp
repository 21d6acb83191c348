/*
 * Copies the vignette's settings into the uber sheet's properties and switches on its VIGNETTE
 * keyword, so this renderer issues no draw call itself.
 */
#include "render/post/Vignette.h"

#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

namespace Vesk {

void VignetteRenderer::Render(PostEffectRenderContext& context) {
    PropertySheet& uber = *context.uberSheet;
    const Vignette& values = *settings();
    uber.properties->SetFloat("_VignetteIndensity", values.vignetteIndensity.value);
    uber.properties->SetFloat("_VignetteSharpness", values.vignetteSharpness.value);
    uber.properties->SetVector("_VignetteCenter", values.vignetteCenter.ToVector4());
    uber.properties->SetVector("_VignetteColor", values.vignetteColor.ToVector4());
    uber.EnableKeyword("VIGNETTE");
}

namespace {
// Initialized during static initialization; the constant exists so that the registration call
// runs.
const bool registered = PostEffectTypes::Register<Vignette, VignetteRenderer>("UltraRenderPost/Vignette");
} // namespace

} // namespace Vesk
