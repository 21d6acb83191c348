/*
 * Draws a luminance histogram that the context already carries: its buffer goes to the shader
 * together with a mapping from the exposure range to the graph, and one blit fills the monitor's
 * output. Without a histogram the method returns before it records anything.
 */
#include "render/post/LightMeterMonitor.h"

#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"

namespace Vesk {

bool LightMeterMonitor::ShaderResourcesAvailable(const PostEffectRenderContext& context) const {
    // A resources asset without its program would leave nothing to count with.
    return context.isVaildResources() && context.resources->computeShaders.exposureHistogram;
}

void LightMeterMonitor::Render(PostEffectRenderContext& context) {
    // Comes before the early return, so the output is checked even in a frame that has no
    // histogram.
    CheckOutput(width, height);
    if (!context.logHistogram || !context.logHistogram->data)
        return;
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::lightMeterShaderName);
    sheet.ClearKeywords();
    sheet.properties->values.SetObject(LumoUniforms::_HistogramBuffer, context.logHistogram->data);
    constexpr float range = float(UltraLogHistogram::kRangeMax - UltraLogHistogram::kRangeMin);
    // With x as scale and y as offset, ev * x + y is 0 at kRangeMin and 1 at kRangeMax. The last
    // two are the size of one output pixel, 1/512 and 1/256 by default.
    sheet.properties->SetVector(LumoUniforms::_ScaleOffsetRes, {1 / range, float(-UltraLogHistogram::kRangeMin) / range,
                                                                1 / float(width), 1 / float(height)});
    CommandBuffer& command = *context.command;
    command.BeginSample("LightMeter");
    UltraRuntimeUtilities::BlitFullscreenMesh(command, RenderTargetId(), output(), sheet, 0, FullScreenMesh::Triangle);
    command.EndSample("LightMeter");
}

} // namespace Vesk
