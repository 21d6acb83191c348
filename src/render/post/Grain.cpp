/*
 * Switches grain on in the shared uber sheet and gives it the pattern, its strength and a tile
 * count derived from the frame's size, leaving the drawing to the uber pass.
 */
#include "render/post/Grain.h"

#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

namespace Vesk {

void GrainRenderer::Render(PostEffectRenderContext& context) {
    const Grain& values = *settings();
    const Ref<Texture> texture =
        values.grainTex.value ? values.grainTex.value : Ref<Texture>(UltraRuntimeUtilities::whiteTexture());
    PropertySheet& uber = *context.uberSheet;
    uber.EnableKeyword("GRAIN");
    uber.properties->SetTexture("_GrainTex", texture);
    uber.properties->SetFloat("_Grain_Intensity", values.intensity.value);
    // The quotients are of floats, so a pattern larger than the screen tiles less than once.
    const float tileX = float(context.width) / float(std::max(texture->width(), 1)) * values.grainTexTileX.value;
    // With tiling at 1, a 1920 by 1080 frame and a 128 by 128 pattern give 15 tiles across and
    // 8.4375 down. The floor of 1 keeps a zero-sized texture from dividing by zero.
    const float tileY = float(context.height) / float(std::max(texture->height(), 1)) * values.grainTexTileY.value;
    uber.properties->SetVector("_Grain_Params", {tileX, tileY, 0, 0});
}

namespace {
const bool registered = PostEffectTypes::Register<Grain, GrainRenderer>("UltraRenderPost/Grain");
} // namespace

} // namespace Vesk
