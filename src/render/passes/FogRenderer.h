#pragma once

#include "platform/graphics/CommandBuffer.h"
#include "render/core/UltraRenderTargetHandle.h"
#include "render/core/UltraRendererBase.h"
#include "render/passes/FogSetting.h"

namespace Vesk {

/// Publishes the scene's fog colour, and either the war fog or a fixed camera position for the default fog. War fog: a
/// hidden orthographic camera looks down on the map and draws the objects of chosen layers and the reveal meshes that
/// the scripts place into a small single-channel texture, which is blurred and handed to the toon shaders. In mark mode
/// it never clears, so reveals accumulate.
class FogRenderer final : public UltraRenderer<FogSetting> {
public:
    static const Ref<FogRenderer>& Instance() { return SharedInstance<FogRenderer>(); }

    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    bool isCameraDepthTextureEnable() const override { return false; }
    PATCHABLE void OnEnable() override;
    PATCHABLE void OnDisable() override;
    PATCHABLE void ExcuteUpdate() override;

    /// Queues where a reveal is drawn; none is ignored.
    PATCHABLE void PrepareWarFogInstanceDraw(const Ref<Transform>& transform);
    PATCHABLE void PrepareWarFogInstanceDraw(const std::vector<Ref<Transform>>& transforms);
    /// Draws the mesh at every queued place, at the first update that finds places queued.
    PATCHABLE void ExcuteWarFogInstanceDraw(const Ref<Mesh>& mesh);

    UltraFogMode fogMode() const { return _fogMode; }
    const Ref<Camera>& warFogCamera() const { return _warFogCamera; }
    const Ref<UltraCameraTexture>& warFogTarget() const { return _warFogCameraRenderTarget; }
    const Ref<RenderTexture>& warFogTexture() const { return _warfogTexture; }
    size_t queuedPlacements() const { return _drawMeshMartixList.size(); }

private:
    void EnterWarFog(const FogSetting::Settings& settings);
    void LeaveWarFog();
    void UpdateWarFog(const FogSetting::Settings& settings);
    /// Remakes the camera's target and the blurred copy for a new size or aspect, and records the blur.
    void RebuildWarFogTarget(const FogSetting::Settings& settings);
    /// Draws the reveal meshes in the fog camera's next render, or forgets the places when there is nothing to draw.
    void RecordReveals();

    UltraFogMode _fogMode = UltraFogMode::None;
    CameraTextureSquareSize _warFogSquareSize = CameraTextureSquareSize::Small;
    Ref<SceneObject> _globalWarFogGO;
    Ref<UltraCameraTexture> _warFogCameraRenderTarget;
    Ref<Camera> _warFogCamera;
    Ref<CommandBuffer> _warFogImageEffectBuffer;
    Ref<CommandBuffer> _warFogBeforForwardOpaque;
    Ref<RenderTexture> _warfogTexture;
    float _warFogAspect = 1;
    std::vector<Matrix4x4> _drawMeshMartixList;
    /// The frame in which the oldest queued place came.
    int _firstPlacementFrame = 0;
    Ref<Mesh> _initedDrawMesh;
    bool _needInitedDraw = false;
    /// The frame whose update last recorded reveals, which the fog camera has not drawn before that frame's end.
    int _revealFrame = -1;
};

} // namespace Vesk
