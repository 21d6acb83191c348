#pragma once

#include "platform/graphics/Camera.h"
#include "render/core/PropertySheet.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraManager.h"
#include "render/core/UltraRendererBase.h"

namespace Vesk {

/// A pipeline for one camera that needs no quality volumes, camera stack or shared target: it sits on the camera's
/// object beside its `UltraCameraData`, runs the six scene passes with its own profile and the managers other than
/// the camera manager, at a fixed quality (HDR, full scale, the screen's size), and records into the camera's buffers
/// each frame.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraRenderPipelineLightWeight final : public Component,
                                                                                  public CameraListener {
public:
    bool mutilLight = false;
    /// None runs the passes with a new profile's defaults.
    Ref<UltraRendererProfile> ultraRendererProfile;
    bool visualEffect = false;
    int distortionDownScaleFactor = 1;
    Ref<Transform> postEffectVolumeTrigger;
    /// Post effects record only above 0.01.
    float postEffectWeight = 0;

    NO_SCRIPT const Ref<UltraRenderPipelineContext>& context() const { return _ultraRPContext; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPreRender() override;
    void OnPostRender() override;

    void SwitchRenderers();
    void Render(UltraRenderPipelineContext& context);

    Ref<UltraCameraData> _mainCameraData;
    Ref<UltraRendererProfile> _internalRendererProfile;
    /// The profile whose settings the passes took in the last update.
    Ref<UltraRendererProfile> _frameProfile;
    std::vector<Ref<UltraRendererBase>> _ultraRenderers;
    std::vector<std::pair<Ref<UltraRendererBase>, bool>> _ultraRendererStates;
    std::vector<Ref<UltraManager>> _ultraRPManagers;
    Ref<UltraRenderPipelineContext> _ultraRPContext;
    Ref<UltraPropertySheetFactory> _ultraPropertySheetFactory;
};

/// The least pipeline for one camera: only the effect and post-effect managers, with the context filled just before
/// the camera culls and the buffers recorded just before it renders.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraRenderPipelineVeryLightWeight final : public Component,
                                                                                      public CameraListener {
public:
    bool visualEffect = false;
    int distortionDownScaleFactor = 1;
    Ref<Transform> postEffectVolumeTrigger;
    float postEffectWeight = 0;

    NO_SCRIPT const Ref<UltraRenderPipelineContext>& context() const { return _ultraRPContext; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPreCull() override;
    void OnPreRender() override;

    Ref<UltraCameraData> _mainCameraData;
    std::vector<Ref<UltraManager>> _ultraRPManagers;
    Ref<UltraRenderPipelineContext> _ultraRPContext;
    Ref<UltraPropertySheetFactory> _ultraPropertySheetFactory;
};

} // namespace Vesk
