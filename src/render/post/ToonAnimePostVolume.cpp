/*
 * Draws the toon overlay as up to two full-screen passes that share one property sheet. `Render`
 * turns the settings into uniforms first, then binds the destination and records a pass for each
 * band whose strength is above 0. The registration at the end ties the settings to their renderer
 * and places the effect after transparent geometry.
 */
#include "render/post/ToonAnimePostVolume.h"

#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

namespace Vesk {

void ToonAnimePostVolumeRenderer::Render(PostEffectRenderContext& context) {
    const ToonAnimePostVolume& values = *settings();
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::toonAnimPostVolumeShaderName);
    UltraRuntimeUtilities::ApplyFlip(context.flip && !values.drawBeforePostProcess.value, *sheet.properties);
    // The master scales both bands: an `intensity` of 0.5 with a top intensity of 0.8 gives 0.4. A
    // product of 0 skips that band's pass below.
    const float top = values.topLightEffectIntensity.value * values.intensity.value;
    const float bottom = values.intensity.value * values.bottomDarkenEffectIntensity.value;
    // Colours go as stored, without conversion to linear.
    sheet.properties->SetColor("_CurrentLightColor", values.currentLightColor.value);
    sheet.properties->SetFloat("_TopLightIntensity", top);
    sheet.properties->SetFloat("_TopLightDesaturate", values.topLightDesaturate.value);
    sheet.properties->SetColor("_TopLightTintColor", values.topLightTintColor.value);
    sheet.properties->SetFloat("_TopLightDrawAreaHeight", values.topLightEffectDrawHeight.value);
    sheet.properties->SetFloat("_BottomDarkenIntensity", bottom);
    sheet.properties->SetFloat("_BottomDarkenDrawAreaHeight", values.bottomDarkenEffectDrawHeight.value);
    sheet.properties->SetColor("_BottomLightTintColor", values.bottomLightTintColor.value);

    CommandBuffer& command = *context.command;
    command.BeginSample("ToonAnimPostStack");
    UltraRuntimeUtilities::SetRenderTargetWithLoadStoreAction(command, context.destination, LoadAction::DontCare,
                                                              StoreAction::Store);
    // The settings count as enabled when just one band has strength, so each is tested on its own.
    // Pass 0 draws the top light and pass 1 the bottom darkening.
    if (top > 0)
        command.DrawMesh(UltraRuntimeUtilities::fullScreenQuad(), Matrix4x4::identity(), sheet.material, 0, 0,
                         sheet.properties);
    if (bottom > 0)
        command.DrawMesh(UltraRuntimeUtilities::fullScreenQuad(), Matrix4x4::identity(), sheet.material, 0, 1,
                         sheet.properties);
    command.EndSample("ToonAnimPostStack");
}

namespace {
// The constant exists to run the registration during static initialisation, before any frame asks
// for the effect.
const bool registered = PostEffectTypes::Register<ToonAnimePostVolume, ToonAnimePostVolumeRenderer>(
    PostEffectEvent::AfterAlpha, "UltraRenderPost/ToonAnimePostVolume");
} // namespace

} // namespace Vesk
