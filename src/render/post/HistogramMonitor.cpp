/*
 * Counts a half-size copy of the frame into 256 bins with a compute program, then draws those bins
 * as a graph into the monitor's output. Each render records a clear, a gather and a draw in that
 * order, and all three share one buffer, so the counts are never read back here. The buffer is
 * kept from frame to frame and given up when the monitor is disabled.
 */
#include "render/post/HistogramMonitor.h"

#include "platform/math/Mathf.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"

namespace Vesk {
namespace {

const int sourceId = Shader::PropertyToID("_Source");
/// The channel that the gather counts: 0 to 2 pick red, green or blue, 3 the luminance.
constexpr float LuminanceChannel = 3;

} // namespace

bool HistogramMonitor::ShaderResourcesAvailable(const PostEffectRenderContext& context) const {
    return context.isVaildResources() && context.resources->computeShaders.gammaHistogram;
}

void HistogramMonitor::OnDisable() {
    Monitor::OnDisable();
    // The field is emptied as the buffer is handed over, so the next render finds null and makes a
    // new one.
    UltraRuntimeUtilities::Destroy(std::exchange(_data, nullptr));
}

void HistogramMonitor::Render(PostEffectRenderContext& context) {
    const Ref<ComputeShader>& compute = context.resources->computeShaders.gammaHistogram;
    // Found before anything is recorded: a program without its kernels, or a missing shader, leaves the buffer as it
    // was.
    const int clear = compute->FindKernel("KHistogramClear");
    const int gather = compute->FindKernel("KHistogramGather");
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::histogramCollectShaderName);
    CheckOutput(width, height);
    if (!_data)
        _data = New<ComputeBuffer>(kNumBins, 4);
    CommandBuffer& command = *context.command;
    command.BeginSample("GammaHistogram");

    command.SetComputeBufferParam(compute, LumoUniforms::_HistogramBuffer, _data);
    // 256 bins in groups of 16 take 16 groups. The division drops any remainder, so the bin count
    // has to stay a multiple of the group size or the last bins would keep old counts.
    command.DispatchCompute(compute, clear, kNumBins / kThreadGroupSizeX, 1, 1);

    const int halfWidth = context.width / 2;
    const int halfHeight = context.height / 2;
    command.SetComputeVectorParam(compute, LumoUniforms::_Params,
                                  {float(halfWidth), float(halfHeight),
                                   UltraRuntimeUtilities::isLinearColorSpace() ? 1.0f : 0.0f, LuminanceChannel});
    command.SetComputeTextureParam(compute, sourceId, LumoUniforms::_HalfResFinalCopy);
    command.SetComputeBufferParam(compute, LumoUniforms::_HistogramBuffer, _data);
    // Rounded up so that a partly filled group at the edge is still dispatched: 1080 rows halve to
    // 540, and 540 / 16 = 33.75 becomes 34 groups.
    command.DispatchCompute(compute, gather, Mathf::CeilToInt(float(halfWidth) / kThreadGroupSizeX),
                            Mathf::CeilToInt(float(halfHeight) / kThreadGroupSizeY), 1);

    sheet.properties->SetVector(LumoUniforms::_Params, {float(width), float(height), 0, 0});
    sheet.properties->values.SetObject(LumoUniforms::_HistogramBuffer, _data);
    UltraRuntimeUtilities::BlitFullscreenMesh(command, RenderTargetId(), output(), sheet, 0, FullScreenMesh::Triangle);
    command.EndSample("GammaHistogram");
}

} // namespace Vesk
