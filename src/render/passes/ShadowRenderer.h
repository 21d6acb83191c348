#pragma once

#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Light.h"
#include "render/core/UltraRenderTargetHandle.h"
#include "render/core/UltraRendererBase.h"
#include "render/passes/ShadowSetting.h"

namespace Vesk {

/// Shadows in two kinds, chosen by the setting's mode. Projector shadows: a hidden orthographic camera draws the
/// casters of chosen layers into a small single-channel texture, which the toon shaders project onto the scene. Cached
/// screen-space shadows: on request, the shadow map of the scene's shadow light is captured once, and a full-screen
/// pass turns it into a screen-space shadow texture every frame while the light itself casts none.
class ShadowRenderer final : public UltraRenderer<ShadowSetting> {
public:
    static constexpr int kMimumShadowMapResolution = 512;
    static constexpr int kShadowBitDepth = 16;

    static const Ref<ShadowRenderer>& Instance() { return SharedInstance<ShadowRenderer>(); }

    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    /// While active in a mode with the screen-space part.
    PATCHABLE bool isCameraDepthTextureEnable() const override;
    PATCHABLE void OnEnable() override;
    PATCHABLE void OnDisable() override;
    PATCHABLE void ExcuteUpdate() override;
    /// Captures the light's map in the frame after a request, and puts the light back in the frame after that.
    PATCHABLE void ExcutePreRender() override;
    /// Reads the captured light's world-to-shadow matrix back.
    PATCHABLE void ExcutePostRender() override;

    /// Asks for one capture of the light's shadow map; none is ignored. The light draws a map that darkens nothing
    /// until the capture is over.
    PATCHABLE void CacheShadowMap(const Ref<Light>& light);
    PATCHABLE void EnsureCachedShadowMapExist();

    UltraShadowMode shadowMode() const { return _shadowMode; }
    const Ref<Camera>& projectorCamera() const { return _shadowProjectorCamera; }
    const Ref<RenderTexture>& cachedShadowMap() const { return _cacheShadowMap; }
    const Ref<RenderTexture>& screenSpaceShadowMap() const { return _screenspaceShadowMap; }
    const Matrix4x4& cachedWorldToShadowMatrix() const { return _cacheWorldToShadowMatrix; }
    bool isCapturePending() const { return _needUpdateCacheShadow; }

private:
    void SwitchMode(const ShadowSetting::Settings& settings);
    void UpdateProjector(const ShadowSetting::Settings& settings);
    void UpdateScreenSpace(const ShadowSetting::Settings& settings);
    void DestroyCachedMaps();
    void DestroyProjector();
    /// Gives the light its shadows back as they were before the capture, and detaches the pass's buffers.
    void RestoreLight();
    bool HasScreenSpacePart() const;

    UltraShadowMode _shadowMode = UltraShadowMode::None;
    CameraTextureQulity _shadowQuality = CameraTextureQulity::Middle;
    /// The render size that the projector's texture was made for.
    float _projectorWidth = 0;
    float _projectorHeight = 0;
    Ref<Camera> _shadowProjectorCamera;
    Ref<SceneObject> _globalProjectorGO;
    Ref<UltraCameraTexture> _shadowProjectTexture;
    Ref<CommandBuffer> _shadowProjectImageEffectBuffer;
    Ref<RenderTexture> _cacheShadowMap;
    Ref<RenderTexture> _screenspaceShadowMap;
    Matrix4x4 _cacheWorldToShadowMatrix = Matrix4x4::identity();
    Ref<CommandBuffer> _cacheShadowBuffer;
    Ref<CommandBuffer> _beforeShadowBuffer;
    Ref<Light> _lastShadowLight;
    bool _needUpdateCacheShadow = false;
};

} // namespace Vesk
