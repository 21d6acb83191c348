/*
 * Passes the jitter settings to the shared uber sheet and switches its keyword on. Nothing is
 * drawn here, so the effect shows only once the uber pass runs with that sheet.
 */
#include "render/post/GlitchJitter.h"

#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

namespace Vesk {

void GlitchJitterRenderer::Render(PostEffectRenderContext& context) {
    const GlitchJitter& values = *settings();
    PropertySheet& uber = *context.uberSheet;
    uber.EnableKeyword("GLITCH_JITTER");
    // Four settings share one vector in the order size, split, speed, amount, which the shader's
    // reads have to match.
    uber.properties->SetVector("_GlitchJitterParam",
                               {values.size.value, values.RGBSplit.value, values.speed.value, values.amount.value});
    uber.properties->SetFloat("_DistortFrequency", values.distortFrequency.value);
}

namespace {
const bool registered = PostEffectTypes::Register<GlitchJitter, GlitchJitterRenderer>("UltraRenderPost/GlitchJitter");
} // namespace

} // namespace Vesk
