#include "render/post/DirectionalOcclusion.h"

#include "platform/math/Mathf.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

#include <cmath>

namespace Vesk {
namespace {

const int occlusionIntensityId = Shader::PropertyToID("_OcclusionIntensity");
const int occlusionFrameId = Shader::PropertyToID("_OcclusionFrame");

/// (x, 1 / x, 0, 0), with 0 in place of the reciprocal of 0.
Vector4 WithReciprocal(float x) {
    return {x, x != 0 ? 1 / x : 0.0f, 0, 0};
}

} // namespace

void DirectionalOcclusionRenderer::Render(PostEffectRenderContext& context) {
    const DirectionalOcclusion& values = *settings();
    CommandBuffer& command = *context.command;
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::occlusionShaderName);
    command.BeginSample("SSDO");
    context.GetScreenSpaceTemporaryRT(command, LumoUniforms::_OcclusionTexture, 0, RenderTextureFormat::ARGB32,
                                      RenderTextureReadWrite::Default, FilterMode::Point, context.width,
                                      context.height);

    const float fieldOfView = context.contextCamera() ? context.contextCamera()->fieldOfView : 60.0f;
    const float t = std::tan(0.5f * fieldOfView * Mathf::Deg2Rad);
    const float aspect = context.height > 0 ? float(context.width) / float(context.height) : 1.0f;
    MaterialPropertyBlock& properties = *sheet.properties;
    properties.SetVector(LumoUniforms::_FarCorner, {t * aspect, t, 0, 0});
    properties.SetVector(LumoUniforms::_OcclusioRadius, WithReciprocal(values.radius.value));
    properties.SetVector(LumoUniforms::_OcclusionSlices, WithReciprocal(float(values.sliceCount.value)));
    properties.SetVector(LumoUniforms::_OcclusionSamples, WithReciprocal(float(values.samplersPerSlice.value)));
    properties.SetFloat(occlusionIntensityId, values.intensity.value);
    UltraRuntimeUtilities::BlitFullscreenMesh(command, context.source, LumoUniforms::_OcclusionTexture, sheet, 0,
                                              FullScreenMesh::Quad);

    // The second pass multiplies the frame's colour by what the occlusion leaves of it, so the effect reaches the
    // picture before its target goes back. Drawn where the frame is, it would sample the target it writes, which
    // the graphics layer leaves undefined: it reads a copy of the frame then.
    RenderTargetId frame = context.source;
    if (frame == context.destination) {
        context.GetScreenSpaceTemporaryRT(command, occlusionFrameId, 0, context.sourceFormat,
                                          RenderTextureReadWrite::Default, FilterMode::Point);
        UltraRuntimeUtilities::BlitFullscreenTriangle(command, context.source, occlusionFrameId, false, std::nullopt);
        frame = occlusionFrameId;
    }
    UltraRuntimeUtilities::BlitFullscreenMesh(command, frame, context.destination, sheet, 1, FullScreenMesh::Triangle);
    if (frame != context.source)
        command.ReleaseTemporaryRT(occlusionFrameId);
    command.ReleaseTemporaryRT(LumoUniforms::_OcclusionTexture);
    command.EndSample("SSDO");
}

namespace {
const bool registered = PostEffectTypes::Register<DirectionalOcclusion, DirectionalOcclusionRenderer>(
    "UltraRenderPost/DirectionalOcclusion");
} // namespace

} // namespace Vesk
