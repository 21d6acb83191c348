/*
 * Records two compute dispatches into the context's command buffer, one that zeroes the bins and
 * one that counts the source's pixels into them. The clearing has to come first, since the buffer
 * is kept from frame to frame. It is made on first use and lives until `Release`.
 */
#include "render/post/UltraLogHistogram.h"

#include "platform/math/Mathf.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"

namespace Vesk {
namespace {

const int sourceId = Shader::PropertyToID("_Source");

} // namespace

void UltraLogHistogram::Generate(PostEffectRenderContext& context) {
    const Ref<ComputeShader>& compute = context.resources->computeShaders.exposureHistogram;
    // Found before anything is recorded: a program without them leaves the buffer as it was.
    const int clear = compute->FindKernel("KEyeHistogramClear");
    const int count = compute->FindKernel("KEyeHistogram");
    CommandBuffer& command = *context.command;
    if (!data)
        data = New<ComputeBuffer>(BINS, 4);
    command.BeginSample("LogHistogram");

    command.SetComputeBufferParam(compute, LumoUniforms::_HistogramBuffer, data);
    // Rounded up so that a group size that does not divide 128 still reaches the last bins.
    command.DispatchCompute(compute, clear, Mathf::CeilToInt(float(BINS) / float(compute->kernel(clear).groupSize[0])),
                            1, 1);

    // The kernel reads a bilinear tap between four pixels, so it covers the frame at half resolution.
    const auto& group = compute->kernel(count).groupSize;
    command.SetComputeBufferParam(compute, LumoUniforms::_HistogramBuffer, data);
    command.SetComputeTextureParam(compute, sourceId, context.source);
    command.SetComputeVectorParam(compute, LumoUniforms::_ScaleOffsetRes, GetHistogramScaleOffsetRes(context));
    // With groups 16 wide, a 1920-pixel frame takes 960 / 16 = 60 groups across; a partial group
    // at the edge counts as a whole one.
    command.DispatchCompute(compute, count, Mathf::CeilToInt(float(context.width) * 0.5f / float(group[0])),
                            Mathf::CeilToInt(float(context.height) * 0.5f / float(group[1])), 1);
    command.EndSample("LogHistogram");
}

Vector4 UltraLogHistogram::GetHistogramScaleOffsetRes(const PostEffectRenderContext& context) {
    // A log2 luminance of -9 maps to 0, 0 to 0.5 and 9 to 1.
    constexpr float range = float(kRangeMax - kRangeMin);
    return {1 / range, float(-kRangeMin) / range, float(context.width), float(context.height)};
}

void UltraLogHistogram::Release() {
    // `data` is emptied as the buffer is handed over, so a later `Generate` makes a new one.
    UltraRuntimeUtilities::Destroy(std::exchange(data, nullptr));
}

} // namespace Vesk
