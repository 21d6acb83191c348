/*
 * Turns the photo settings and the screen's size into shader values, then records one full-screen
 * draw into the buffer that runs after the transparent geometry. Each update sends all the values
 * again, so changed settings or a resized screen show in the next one.
 */
#include "render/passes/PhotoGraphyRenderer.h"

#include "render/core/LumoUniforms.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {

float PhotoGraphyRenderer::FixedAspectRatio(int screenWidth, int screenHeight, float ratioOffSet) {
    if (screenHeight <= 0)
        return 0;
    const float ratio = float(screenWidth) / float(screenHeight);
    // On 1024 by 768, the band is 576 high, which gives 576 / 768 * 0.5 = 0.375. Screens of 16:9
    // or wider give 0.5, the whole height. Both are before the offset.
    const float e = ratio < 1.7778f
                        ? std::floor(float(screenWidth) * 0.5625f) / float(screenHeight) * 0.5f - ratioOffSet
                        : 0.5f - ratioOffSet;
    // An offset can push the value out of range: -0.2 on a wide screen gives 0.7, which becomes
    // 0.5.
    return std::clamp(e, 0.0f, 0.5f);
}

void PhotoGraphyRenderer::ExcuteUpdate() {
    if (!_ultraRPContext || !_ultraRPContext->mainRenderCameraData || !_ultraRPContext->ultraPropertySheetFactory ||
        !_rendererSetting)
        return;
    UltraRenderPipelineContext& context = *_ultraRPContext;
    const PhotoGraphySetting::Settings& settings = _rendererSetting->settings();
    const Ref<PropertySheet>& sheet =
        context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::calibrationShaderName);
    MaterialPropertyBlock& block = *sheet->properties;
    block.SetFloat(LumoUniforms::_FixedAspectRatio,
                   FixedAspectRatio(context.screenWidth, context.screenHeight, settings.ratioOffSet));
    block.SetFloat(LumoUniforms::_FixedAspectFactor, settings.fixedFactor);
    // Both counts come from the same lists as the arrays below, so they agree; an empty list sends
    // 0.
    block.SetFloat(LumoUniforms::_HorizontalinesCount, float(settings.horizontalLines.size()));
    block.SetFloat(LumoUniforms::_VerticalLinesCount, float(settings.verticalLines.size()));
    block.SetFloat(LumoUniforms::_CalibartionLineWidth, float(settings.lineWidth));
    block.SetFloatArray(LumoUniforms::_Horizontalines, settings.horizontalLines);
    block.SetFloatArray(LumoUniforms::_VerticalLines, settings.verticalLines);
    // Under any lens flare, as the outline is.
    CommandBuffer& buffer = *context.mainRenderCameraData->legacyCommanderAfterAlpha;
    buffer.BeginSample("URP-CalibartionLine");
    // Drawn without a source, straight onto the target that holds the current picture.
    UltraRuntimeUtilities::BlitFullscreenMesh(
        buffer, RenderTargetId(), context.ultraRenderTargetHandle->GetCurrentActive(), *sheet, 0, FullScreenMesh::Quad);
    buffer.EndSample("URP-CalibartionLine");
}

} // namespace Vesk
