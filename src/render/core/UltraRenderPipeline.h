#pragma once

#include "platform/graphics/Camera.h"
#include "render/core/PropertySheet.h"
#include "render/core/RenderCameraManager.h"
#include "render/core/RenderSettingManager.h"
#include "render/core/UltraRendererBase.h"

namespace Vesk {

/// The frame's calls into the multi-light, effect, UI-graphic and post-effect managers. Those managers install one
/// implementation; without it each call does nothing, and the plain output pass stands in for the post effects.
class UltraPipelineStages {
public:
    /// Whether a post-effect stack is installed; without one the plain output pass draws the frame.
    virtual bool hasPostEffects() const { return false; }
    /// May raise `needsDepth`.
    virtual void PreparePostEffectSystem(bool& needsDepth, const Ref<Transform>& volumeTrigger) {}
    virtual void RenderPostEffect(bool setTargetBuffer) {}
    virtual void RequestMonitors(bool lightMeter, bool histogram) {}
    virtual void RenderLightCulling() {}
    virtual void ExcuteVFXUpdate() {}
    virtual void RenderVFX() {}
    virtual void ExcuteUIUpdate() {}
    virtual void ExcuteUILateUpate() {}
    virtual void ExcuteUIFixedUpdate() {}

protected:
    ~UltraPipelineStages() = default;
};

/// The render pipeline: every frame it resolves the quality, lays out the camera stack and its shared target, switches
/// and runs the scene passes, and records the frame's output into the cameras' buffers. Its managers and passes are
/// singletons, which it collects while it is enabled.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraRenderPipeline final : public Component, public CameraListener {
public:
    /// The last one that ran; it stays set after that one is disabled. Only one runs at a time: one enabled while
    /// another runs waits, and takes over in the first frame after that one stops.
    PROPERTY static Ref<UltraRenderPipeline> instance() { return _instance; }

    /// What the managers of the frame's stages install.
    NO_SCRIPT static inline UltraPipelineStages* stages = nullptr;
    /// The scene passes and the managers after the camera manager that each enabled pipeline collects, in order.
    NO_SCRIPT static inline std::vector<Ref<UltraRendererBase> (*)()> defaultRenderers;
    NO_SCRIPT static inline std::vector<Ref<UltraManager> (*)()> defaultManagers;
    /// Runs `step` on each pass that a pipeline switched on and that is active in its frame's `profile`, while
    /// `context` serves a frame: the camera's calls just before and after it renders, shared with the light-weight
    /// pipelines. Each pass is handed that pipeline's setting and context again first, since another pipeline may have
    /// updated the shared passes with its own since.
    PATCHABLE NO_SCRIPT static void RunActive(const Ref<UltraRenderPipelineContext>& context,
                                              const Ref<UltraRendererProfile>& profile,
                                              const std::vector<std::pair<Ref<UltraRendererBase>, bool>>& states,
                                              void (UltraRendererBase::*step)());

    Ref<UltraResources> resources;
    /// Uses the pipeline's own depth target, rather than the camera's depth texture, when a frame needs depth.
    bool lowPowerMode = false;
    /// Applies the scripts' global limits and the volumes' camera names.
    bool useGlobalLimit = false;
    Ref<Transform> postEffectVolumeTrigger;
    /// Post effects record only above 0.01.
    float postEffectWeight = 0;
    bool lightMeter = false;
    bool histogram = false;

    /// Adds to this pipeline's lists, and gives the argument.
    PATCHABLE NO_SCRIPT const Ref<UltraRendererBase>& AddUltraRenderer(const Ref<UltraRendererBase>& renderer);
    PATCHABLE NO_SCRIPT const Ref<UltraManager>& AddUltraManager(const Ref<UltraManager>& manager);

    /// None while disabled, and while waiting for another pipeline to stop.
    NO_SCRIPT const Ref<UltraRenderPipelineContext>& context() const { return _ultraRPContext; }
    NO_SCRIPT const Ref<UltraPropertySheetFactory>& sheetFactory() const { return _ultraPropertySheetFactory; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnPreRender() override;
    void OnPostRender() override;

    /// Collects the passes and managers and makes the context, unless another pipeline runs.
    bool Attach();
    void SetTimeGlobals() const;
    /// Clears the frame's part of the context and fills in what comes from this component.
    void StartContext(UltraRenderPipelineContext& context) const;
    /// No depth, the camera's depth texture, or the own depth target, as the post effects and the passes need.
    void ChooseDepthMode(UltraRenderPipelineContext& context) const;
    static void ChooseAntialiasing(UltraRenderPipelineContext& context);
    void SwitchRenderers();
    void Render(UltraRenderPipelineContext& context);

    static inline Ref<UltraRenderPipeline> _instance;

    std::vector<Ref<UltraRendererBase>> _ultraRenderers;
    /// By pass, in the order of adding, whether it was switched on.
    std::vector<std::pair<Ref<UltraRendererBase>, bool>> _ultraRendererStates;
    /// The profile whose settings the passes took in the last update.
    Ref<UltraRendererProfile> _frameProfile;
    std::vector<Ref<UltraManager>> _ultraRPManagers;
    Ref<RenderSettingManager> _renderSettingManager;
    Ref<RenderCameraManager> _renderCameraManager;
    Ref<UltraRenderPipelineContext> _ultraRPContext;
    Ref<UltraPropertySheetFactory> _ultraPropertySheetFactory;
    std::vector<UltraRendererBase*> _rendererToEnable;
    std::vector<UltraRendererBase*> _rendererToDisable;
};

} // namespace Vesk
