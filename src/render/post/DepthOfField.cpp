#include "render/post/DepthOfField.h"

#include "platform/math/Mathf.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

#include <algorithm>
#include <cmath>

namespace Vesk {
namespace {

/// Scripts may set any number; the shader has the four kernels only, in passes 1 to 4.
int KernelOf(const DepthOfField& settings) {
    return std::clamp(int(settings.kernelSize.value), int(KernelSize::Small), int(KernelSize::VeryLarge));
}

} // namespace

DepthOfFieldRenderer::Lens DepthOfFieldRenderer::LensFor(const DepthOfField& settings, float fieldOfView, int height) {
    Lens lens;
    lens.focalLength = settings.useCameraFov.value ? kFilmHeight * 0.5f / std::tan(0.5f * fieldOfView * Mathf::Deg2Rad)
                                                   : settings.focalLength.value / 1000.0f;
    const float f = lens.focalLength;
    lens.distance = std::max(settings.focusDistance.value, f);
    // At the focal length itself the divisor would be 0 and every circle infinite; a hair further keeps it finite.
    lens.lensCoeff = f * f / (settings.aperture.value * std::max(lens.distance - f, 0.00001f) * kFilmHeight * 2);
    const float kernel = float(KernelOf(settings));
    lens.maxCoC = std::min(0.05f, (kernel * 4 + 6) / float(height));
    return lens;
}

void DepthOfFieldRenderer::Render(PostEffectRenderContext& context) {
    const DepthOfField& values = *settings();
    CommandBuffer& command = *context.command;
    const float fieldOfView = context.contextCamera() ? context.contextCamera()->fieldOfView : 60.0f;
    const Lens lens = LensFor(values, fieldOfView, context.height);

    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::depthOfFieldShaderName);
    MaterialPropertyBlock& properties = *sheet.properties;
    properties.SetFloat(LumoUniforms::_Distance, lens.distance);
    properties.SetFloat(LumoUniforms::_LensCoeff, lens.lensCoeff);
    properties.SetFloat(LumoUniforms::_MaxCoC, lens.maxCoC);
    properties.SetFloat(LumoUniforms::_RcpMaxCoC, 1 / lens.maxCoC);
    properties.SetFloat(LumoUniforms::_RcpAspect, context.width > 0 ? float(context.height) / float(context.width) : 1);

    // Both targets are half the frame, and never less than a pixel.
    const int width = std::max(context.width / 2, 1);
    const int height = std::max(context.height / 2, 1);
    command.BeginSample("DepthOfField");
    context.GetScreenSpaceTemporaryRT(command, LumoUniforms::_DepthOfFieldTemp, 0, RenderTextureFormat::ARGB32,
                                      RenderTextureReadWrite::Default, FilterMode::Point, width, height);
    UltraRuntimeUtilities::BlitFullscreenMesh(command, context.source, LumoUniforms::_DepthOfFieldTemp, sheet, 0,
                                              FullScreenMesh::Triangle);
    context.GetScreenSpaceTemporaryRT(command, LumoUniforms::_DepthBlurTex, 0, RenderTextureFormat::ARGB32,
                                      RenderTextureReadWrite::Default, FilterMode::Bilinear, width, height);
    UltraRuntimeUtilities::BlitFullscreenMesh(command, LumoUniforms::_DepthOfFieldTemp, LumoUniforms::_DepthBlurTex,
                                              sheet, KernelOf(values) + 1, FullScreenMesh::Triangle);
    command.EndSample("DepthOfField");

    context.uberSheet->EnableKeyword("DEPTH_OF_FIELD");
    command.ReleaseTemporaryRT(LumoUniforms::_DepthOfFieldTemp);
    // The uber pass reads the blurred image later in the frame, so it goes back with the frame's other temporaries.
    if (context.tempBufferToReleaseNameIDs)
        context.tempBufferToReleaseNameIDs->push_back(LumoUniforms::_DepthBlurTex);
}

namespace {
const bool registered = PostEffectTypes::Register<DepthOfField, DepthOfFieldRenderer>("UltraRenderPost/DepthOfField");
} // namespace

} // namespace Vesk
