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
const bool registered = [] {
    PostEffectTypes::Add({std::string(Vignette::kTypeName),
                          {[] { return std::unique_ptr<PostEffectRenderer>(new VignetteRenderer()); },
                           PostEffectEvent::AfterAlpha, "UltraRenderPost/Vignette", true, true},
                          [] { return Ref<PostEffectSettings>(New<Vignette>()); }});
    return true;
}();
} // namespace

} // namespace Vesk
