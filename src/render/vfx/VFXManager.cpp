#include "render/vfx/VFXManager.h"

#include "render/core/LumoUniforms.h"
#include "render/core/PropertySheet.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRenderTargetHandle.h"
#include "render/vfx/VFXEffect.h"

namespace Vesk {

Ref<VFXManager> VFXManager::Instance() {
    if (!_instance)
        _instance = New<VFXManager>();
    return _instance;
}

void VFXManager::InitContext(const Ref<UltraRenderPipelineContext>& context) {
    UltraManager::InitContext(context);
    setEnabled(context && context->visualEffect);
}

void VFXManager::OnDisable() {
    RenderTexture::ReleaseTemporary(std::exchange(_distortionTexture, nullptr));
}

void VFXManager::ExcuteUpdate() {
    _vfxSingletons.Walk([](VFXSingleton& entry) {
        // The updater may deregister or destroy itself, or others, in its call.
        const Ref<VFXSingleton> updater(&entry);
        updater->ExcuteUpdate();
    });
}

void VFXManager::RenderVFX() {
    if (!_enabled || !_ultraRPContext || !_ultraRPContext->mainRenderCameraData)
        return;
    UltraRenderPipelineContext& context = *_ultraRPContext;
    CommandBuffer& buffer = *context.mainRenderCameraData->ultraRPFinalBlit();
    // The shift comes from the scene; a side never drops below one texel.
    const int shift = std::clamp(context.distortionDownScaleFactor, 0, 31);
    // No side beyond what a texture may have, as the shared target's: a wider screen would fail every frame.
    const int width = std::clamp(int(context.width) >> shift, 1, Texture::MaxSize);
    const int height = std::clamp(int(context.height) >> shift, 1, Texture::MaxSize);
    // The size is compared as well as the frame's flag, which a frame that renders no camera does not pass on.
    if (_distortionDownScaleFactor != context.distortionDownScaleFactor || context.resolutionChange ||
        !_distortionTexture || _distortionTexture->width() != width || _distortionTexture->height() != height) {
        _distortionDownScaleFactor = context.distortionDownScaleFactor;
        RenderTexture::ReleaseTemporary(_distortionTexture);
        const RenderTextureFormat format =
            UltraTextureFormatUtilities::Preferred(RenderTextureFormat::RGHalf, RenderTextureFormat::Default);
        _distortionTexture =
            RenderTexture::GetTemporary({.width = width, .height = height, .colorFormat = format, .sRGB = false});
        _distortionTexture->setName("UltraRP-DistortionTex");
    }
    buffer.BeginSample("URP-DistorStack");
    buffer.SetRenderTarget(_distortionTexture);
    buffer.ClearRenderTarget(false, true, Color::clear());
    bool drew = false;
    _vfxEffects.Walk([&](VFXEffect& effect) {
        if (effect.distortion) {
            buffer.DrawRenderer(effect.distortionRenderer(), effect.distortionMaterial());
            drew = true;
        }
    });
    buffer.SetGlobalTexture(LumoUniforms::_DistortionTex, _distortionTexture);
    buffer.EndSample("URP-DistorStack");
    if (drew && context.uberSheet)
        context.uberSheet->EnableKeyword("DISTORTION");
}

void VFXManager::Register(VFXEffect& effect) {
    _vfxEffects.Add(&effect);
}

void VFXManager::Deregister(VFXEffect& effect) {
    _vfxEffects.Remove(&effect);
}

void VFXManager::Register(VFXSingleton& updater) {
    _vfxSingletons.Add(&updater);
}

void VFXManager::Deregister(VFXSingleton& updater) {
    _vfxSingletons.Remove(&updater);
}

} // namespace Vesk
