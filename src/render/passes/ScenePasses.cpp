// Joins the six scene passes and the multi-light, effect and UI-graphic managers to every pipeline component.

#include "render/core/UltraRenderPipeline.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/FogRenderer.h"
#include "render/passes/MutilLightsManager.h"
#include "render/passes/OpaqueBlurRenderer.h"
#include "render/passes/PhotoGraphyRenderer.h"
#include "render/passes/ReflectionRenderer.h"
#include "render/passes/ShadowRenderer.h"
#include "render/vfx/UIExtendManager.h"
#include "render/vfx/VFXManager.h"

namespace Vesk {
namespace {

/// The stages that these managers fill in.
class ScenePassStages final : public UltraPipelineStages {
public:
    void RenderLightCulling() override { MutilLightsManager::Instance()->RenderLightCulling(); }
    void ExcuteVFXUpdate() override { VFXManager::Instance()->ExcuteUpdate(); }
    void RenderVFX() override { VFXManager::Instance()->RenderVFX(); }
    void ExcuteUIUpdate() override { UIExtendManager::Instance()->ExcuteUpdate(); }
    void ExcuteUILateUpate() override { UIExtendManager::Instance()->ExcuteLateUpate(); }
    void ExcuteUIFixedUpdate() override { UIExtendManager::Instance()->ExcuteFixedUpdate(); }
};

template <class T>
Ref<UltraRendererBase> Pass() {
    return T::Instance();
}

template <class T>
Ref<UltraManager> Manager() {
    return T::Instance();
}

const bool joined = [] {
    static ScenePassStages stages;
    UltraRenderPipeline::stages = &stages;
    UltraRenderPipeline::defaultRenderers = {Pass<ShadowRenderer>,      Pass<ReflectionRenderer>,
                                             Pass<FogRenderer>,         Pass<OpaqueBlurRenderer>,
                                             Pass<DrawOutlineRenderer>, Pass<PhotoGraphyRenderer>};
    UltraRenderPipeline::defaultManagers = {Manager<MutilLightsManager>, Manager<VFXManager>};
    return true;
}();

} // namespace
} // namespace Vesk
