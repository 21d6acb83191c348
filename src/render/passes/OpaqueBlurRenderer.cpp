/*
 * Records a chain of separable blurs into the buffer that runs before the transparent geometry.
 * Enabling prepares a pair of shader property ids for each level, and every update walks those
 * pairs, each level reading the one before it. The updates therefore need an earlier enable;
 * without one the chain is empty and no blur is recorded.
 */
#include "render/passes/OpaqueBlurRenderer.h"

#include "render/core/LumoUniforms.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {

void OpaqueBlurRenderer::OnEnable() {
    // Emptied first, so that enabling again does not append the same levels twice.
    _pyramid.clear();
    for (int i = 0; i < _iterations; ++i) {
        const std::string name = "_Lumo_GrabBlur_" + std::to_string(i);
        _pyramid.push_back({Shader::PropertyToID(name), Shader::PropertyToID(name + "_temp")});
    }
}

void OpaqueBlurRenderer::ExcuteUpdate() {
    if (!_ultraRPContext || !_ultraRPContext->mainRenderCameraData || !_ultraRPContext->ultraPropertySheetFactory)
        return;
    UltraRenderPipelineContext& context = *_ultraRPContext;
    CommandBuffer& buffer = *context.mainRenderCameraData->legacyCommanderBeforeAlpha;
    const PropertySheet& blur = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::blurShaderName);
    buffer.BeginSample("URP-GrabBlur");
    RenderTargetId source = context.ultraRenderTargetHandle->GetShaderResource();
    // Halves of the shared target, which is no wider than a texture may be, also on a screen that is wider.
    const int sourceWidth = std::clamp(int(context.width), 1, Texture::MaxSize);
    const int sourceHeight = std::clamp(int(context.height), 1, Texture::MaxSize);
    for (size_t i = 0; i < _pyramid.size(); ++i) {
        const GrabBlurLevel& level = _pyramid[i];
        // A 1920 by 1080 source gives 960 by 540, then 480 by 270. The floor of 1 keeps a tiny
        // source from shifting down to 0, by which the offsets below would divide.
        const int width = std::max(1, sourceWidth >> (i + 1));
        const int height = std::max(1, sourceHeight >> (i + 1));
        buffer.GetTemporaryRT(level.grabBlur, width, height, 0, FilterMode::Bilinear);
        buffer.GetTemporaryRT(level.grabBlurTemp, width, height, 0, FilterMode::Bilinear);
        // Set through the buffer, so that each draw sees its own offset: two texels of this level,
        // first across, then down.
        buffer.SetGlobalVector(LumoUniforms::_BlurOffset, {2.0f / float(width), 0, 0, 0});
        UltraRuntimeUtilities::BlitFullscreenMesh(buffer, source, level.grabBlurTemp, blur, 3,
                                                  FullScreenMesh::Triangle);
        buffer.SetGlobalVector(LumoUniforms::_BlurOffset, {0, 2.0f / float(height), 0, 0});
        UltraRuntimeUtilities::BlitFullscreenMesh(buffer, level.grabBlurTemp, level.grabBlur, blur, 3,
                                                  FullScreenMesh::Triangle);
        // The context gets the ids to release later, as the transparent geometry still has to read
        // the last level.
        context.tempBufferToReleaseNameIDs.push_back(level.grabBlur);
        context.tempBufferToReleaseNameIDs.push_back(level.grabBlurTemp);
        source = level.grabBlur;
    }
    if (!_pyramid.empty())
        buffer.SetGlobalTexture(LumoUniforms::_BlurTex, _pyramid.back().grabBlur);
    buffer.EndSample("URP-GrabBlur");
}

} // namespace Vesk
