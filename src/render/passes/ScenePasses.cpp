// Joins the six scene passes and the multi-light, effect, UI-graphic and post-effect managers to every pipeline
// component.

#include "render/core/UltraRenderPipeline.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/FogRenderer.h"
#include "render/passes/MutilLightsManager.h"
#include "render/passes/OpaqueBlurRenderer.h"
#include "render/passes/PhotoGraphyRenderer.h"
#include "render/passes/ReflectionRenderer.h"
#include "render/passes/ShadowRenderer.h"
#include "render/post/PostEffectManager.h"
#include "render/vfx/UIExtendManager.h"
#include "render/vfx/VFXManager.h"

namespace Vesk {
namespace {

/// The stages that these managers fill in.
class ScenePassStages final : public UltraPipelineStages {
public:
    bool hasPostEffects() const override { return true; }
    void PreparePostEffectSystem(bool& needsDepth, const Ref<Transform>& volumeTrigger) override {
        PostEffectManager::Instance()->PreparePostEffectSystem(needsDepth, volumeTrigger);
    }
    void RenderPostEffect(bool setTargetBuffer) override {
        PostEffectManager::Instance()->RenderPostEffect(setTargetBuffer);
    }
    // The debug layer can be absent, and the request is then dropped rather than kept for later.
    // The two flags are independent, so one call can ask for both monitors.
    void RequestMonitors(bool lightMeter, bool histogram) override {
        const Ref<PostEffectDebuger>& debugger = PostEffectManager::Instance()->debugLayer;
        if (!debugger)
            return;
        if (lightMeter)
            debugger->RequestMonitorPass(MonitorType::LightMeter);
        if (histogram)
            debugger->RequestMonitorPass(MonitorType::Histogram);
    }
    void RenderLightCulling() override { MutilLightsManager::Instance()->RenderLightCulling(); }
    void ExcuteVFXUpdate() override { VFXManager::Instance()->ExcuteUpdate(); }
    void RenderVFX() override { VFXManager::Instance()->RenderVFX(); }
    void ExcuteUIUpdate() override { UIExtendManager::Instance()->ExcuteUpdate(); }
    void ExcuteUILateUpate() override { UIExtendManager::Instance()->ExcuteLateUpate(); }
    void ExcuteUIFixedUpdate() override { UIExtendManager::Instance()->ExcuteFixedUpdate(); }
};

// Gives the differently typed Instance functions one common signature, so that they fit in one
// list. The list holds functions, so a pass is fetched when its entry is called, not while the
// list is filled.
template <class T>
Ref<UltraRendererBase> Pass() {
    return T::Instance();
}

template <class T>
Ref<UltraManager> Manager() {
    return T::Instance();
}

// The value is unused; initializing it is what runs the registration, during static initialization
// and without a call from elsewhere.
const bool joined = [] {
    // Static, because the pipeline keeps only a pointer to it, which would dangle once the lambda
    // returned.
    static ScenePassStages stages;
    UltraRenderPipeline::stages = &stages;
    UltraRenderPipeline::defaultRenderers = {Pass<ShadowRenderer>,      Pass<ReflectionRenderer>,
                                             Pass<FogRenderer>,         Pass<OpaqueBlurRenderer>,
                                             Pass<DrawOutlineRenderer>, Pass<PhotoGraphyRenderer>};
    // UIExtendManager is not in this list: this code reaches it only through the three UI stages
    // above.
    UltraRenderPipeline::defaultManagers = {Manager<MutilLightsManager>, Manager<VFXManager>,
                                            Manager<PostEffectManager>};
    return true;
}();

} // namespace
} // namespace Vesk
