// Joins the six scene passes and the multi-light manager to every pipeline component.

#include "render/core/UltraRenderPipeline.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/FogRenderer.h"
#include "render/passes/MutilLightsManager.h"
#include "render/passes/OpaqueBlurRenderer.h"
#include "render/passes/PhotoGraphyRenderer.h"
#include "render/passes/ReflectionRenderer.h"
#include "render/passes/ShadowRenderer.h"

namespace Vesk {
namespace {

/// The stages that the scene passes' managers fill in.
class ScenePassStages final : public UltraPipelineStages {
public:
    void RenderLightCulling() override { MutilLightsManager::Instance()->RenderLightCulling(); }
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
    UltraRenderPipeline::defaultManagers = {Manager<MutilLightsManager>};
    return true;
}();

} // namespace
} // namespace Vesk
