/*
 * Drives the frame of one camera in two variants that share the helpers at the top. The fuller one
 * works in `Update`: it refills the context, hands it to managers and passes, switches the passes,
 * settles the depth need and records the buffers, and around the camera's render it runs the
 * passes' remaining steps. The smaller one fills the context in `OnPreCull` and records in
 * `OnPreRender`, so it depends on that order. Both count themselves in the camera data's
 * `lightPipelines` while enabled, and on disabling empty the buffers and detach what they had
 * handed their context to.
 */
#include "render/core/UltraRenderPipelineLightWeight.h"

#include "platform/device/Screen.h"
#include "platform/graphics/CameraOrder.h"
#include "platform/object/Console.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRenderPipeline.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectManager.h"
#include "render/vfx/VFXManager.h"

namespace Vesk {
namespace {

/// Every buffer but the one after the lens flares, which these pipelines leave to the main one.
void ClearOwnBuffers(const UltraCameraData& data) {
    for (const Ref<CommandBuffer>& buffer :
         {data.legacyCommanderBeforeOpaque, data.legacyCommanderAfterOpaque, data.legacyCommanderBeforeAlpha,
          data.legacyCommanderAfterAlpha, data.legacyCommanderPost, data.legacyCommanderFinalBlit})
        if (buffer)
            buffer->Clear();
}

/// Empties the buffers for the frame's recording. The camera reads the engine's depth texture: the main pipeline's own
/// depth target, which the global keyword may name, holds the depth of other cameras.
void StartOwnBuffers(const UltraCameraData& data) {
    ClearOwnBuffers(data);
    // This is itself a recorded command, so it has to follow the clear, which would otherwise drop
    // it.
    data.legacyCommanderBeforeOpaque->DisableShaderKeyword(UltraRuntimeUtilities::ultraDepthKeyword);
}

/// The camera of the data, which must be there.
Camera& CameraOf(const Ref<UltraCameraData>& data) {
    // Missing data and data without a camera end in the same error, so callers can use the result
    // without a test of their own.
    const Ref<Camera> camera = data ? data->renderCamera() : nullptr;
    if (!camera)
        throw ArgumentError("A light pipeline needs the camera data of a camera on its object");
    return *camera;
}

/// Fills what both variants fill alike, and gives the context.
UltraRenderPipelineContext& StartContext(UltraRenderPipelineContext& context, const Ref<UltraCameraData>& data,
                                         const Ref<UltraPropertySheetFactory>& factory) {
    // `Reset` has to come first, since it nulls the camera data and puts the minimum depth back to
    // -1, both of which are filled in below.
    context.Reset().flip = true;
    context.mainRenderCameraData = data;
    context.currentCameraMinDepth = OrderDepth(CameraOf(data));
    context.ultraPropertySheetFactory = factory;
    context.uberSheet = factory->Get(UltraRuntimeUtilities::uberShaderName);
    // Emptied each time, so that keywords and properties set for an earlier frame do not carry
    // over into this one.
    context.uberSheet->ClearKeywords();
    context.uberSheet->properties->Clear();
    return context;
}

void SetDepthNeed(Camera& camera, bool needsDepth) {
    // This assigns the mode rather than adding to it, so whatever else was set on the camera's
    // depth mode is replaced.
    camera.depthTextureMode = needsDepth ? DepthTextureMode::Depth : DepthTextureMode::None;
}

// The releases are recorded as commands, not run at once, so they have to come after the recording
// of whatever uses the targets. The list is cleared here because `Reset` leaves it alone; kept, it
// would release the same IDs again in the next frame.
void ReleaseTemporaries(UltraRenderPipelineContext& context, UltraCameraData& data) {
    for (const int id : context.tempBufferToReleaseNameIDs)
        data.ultraRPFinalBlit()->ReleaseTemporaryRT(id);
    context.tempBufferToReleaseNameIDs.clear();
}

// The weight has to exceed the threshold: 0.01 gives false, 0.02 goes on to ask the stages. With
// no stages installed the answer is false, so callers need no null test before asking.
bool HasPostEffects(const UltraRenderPipelineContext& context) {
    return context.postEffectWeight > 0.01f && UltraRenderPipeline::stages &&
           UltraRenderPipeline::stages->hasPostEffects();
}

/// The distortion, then the post effects. Either that raises is logged and left out, as in the main pipeline, and the
/// frame's temporary targets are still released after them.
void RecordEffects(const UltraRenderPipelineContext& context) {
    // `stages` is used without a test here, so callers check that it is installed first.
    Guarded([] { UltraRenderPipeline::stages->RenderVFX(); });
    if (HasPostEffects(context))
        Guarded([] { UltraRenderPipeline::stages->RenderPostEffect(false); });
}

} // namespace

void UltraRenderPipelineLightWeight::OnEnable() {
    _internalRendererProfile = New<UltraRendererProfile>();
    _mainCameraData = sceneObject()->GetComponent<UltraCameraData>();
    // `OnDisable` takes this count back from the same field, so `_mainCameraData` must not be
    // exchanged for another in between.
    if (_mainCameraData)
        ++_mainCameraData->lightPipelines;
    // A new context has a screen size of 0 by 0, so the first `Update` finds a difference and
    // fills in the sizes and the scale.
    _ultraRPContext = New<UltraRenderPipelineContext>();
    _ultraPropertySheetFactory = New<UltraPropertySheetFactory>();
    for (const auto renderer : UltraRenderPipeline::defaultRenderers) {
        _ultraRenderers.push_back(renderer());
        // Each pass starts as off, whatever another pipeline did with it, so the first
        // `SwitchRenderers` calls `SwitchOn` for those whose setting is enabled.
        _ultraRendererStates.emplace_back(_ultraRenderers.back(), false);
    }
    for (const auto manager : UltraRenderPipeline::defaultManagers)
        _ultraRPManagers.push_back(manager());
}

void UltraRenderPipelineLightWeight::OnDisable() {
    // Keeps this component alive while the calls below run, even if one of them drops the last
    // other reference.
    const Ref self(this);
    if (_mainCameraData) {
        // Commands left in the buffers would go on running with the camera after this pipeline has
        // stopped.
        ClearOwnBuffers(*_mainCameraData);
        --_mainCameraData->lightPipelines;
    }
    // The members are emptied before the outside calls start, so a call that comes back into this
    // object finds no context. The local reference keeps the context alive for the `Detach` calls.
    const Ref<UltraRenderPipelineContext> context = std::exchange(_ultraRPContext, nullptr);
    context->ultraRenderTargetHandle->ReleaseTemporary();
    for (const Ref<UltraManager>& manager : std::exchange(_ultraRPManagers, {}))
        manager->Detach(*context);
    for (const auto& [renderer, isOn] : std::exchange(_ultraRendererStates, {})) {
        // `SwitchOff` goes only to passes that this pipeline switched on, which keeps the two
        // calls paired; `Detach` goes to all of them.
        if (isOn)
            renderer->SwitchOff();
        renderer->Detach(*context);
    }
    _ultraRenderers.clear();
    _frameProfile = nullptr;
    if (const Ref<UltraPropertySheetFactory> factory = std::exchange(_ultraPropertySheetFactory, nullptr))
        factory->Dispose();
}

void UltraRenderPipelineLightWeight::Update() {
    const Ref self(this);
    // `OnDisable` empties the member, so this reference keeps the context alive if a call below
    // disables the component.
    const Ref<UltraRenderPipelineContext> keep = _ultraRPContext;
    UltraRenderPipelineContext& context = StartContext(*keep, _mainCameraData, _ultraPropertySheetFactory);
    // A change from 1920 by 1080 to 1280 by 720 rewrites the sizes and raises `resolutionChange`
    // for this frame; in the next one `Reset` lowers it and the sizes compare equal.
    if (context.screenWidth != Screen::width() || context.screenHeight != Screen::height()) {
        context.screenWidth = Screen::width();
        context.screenHeight = Screen::height();
        context.width = float(context.screenWidth);
        context.height = float(context.screenHeight);
        context.resolutionChange = true;
        context.renderScale = 1;
    }
    context.hdr = true;
    context.mutilLight = mutilLight;
    context.visualEffect = visualEffect;
    context.distortionDownScaleFactor = distortionDownScaleFactor;
    context.postEffectWeight = postEffectWeight;

    // Kept in a field because the render callbacks use it too: a profile assigned after this point
    // takes effect at the next `Update`.
    _frameProfile = ultraRendererProfile ? ultraRendererProfile : _internalRendererProfile;
    const UltraRendererProfile& profile = *_frameProfile;
    // The loops go by index and read the size again each round, so if a call disables this
    // component and empties the list, the loop simply ends.
    for (size_t i = 0; i < _ultraRPManagers.size(); ++i)
        _ultraRPManagers[i]->InitContext(keep);
    // The settings have to go in before `SwitchRenderers`, which asks each pass for its setting to
    // decide whether it should be on.
    for (size_t i = 0; i < _ultraRenderers.size(); ++i)
        _ultraRenderers[i]->InitSettingsFrom(profile, keep);
    SwitchRenderers();

    // Starts false because the stages and the passes only raise it; one request is enough to turn
    // the camera's depth texture on.
    bool needsDepth = false;
    if (HasPostEffects(context))
        UltraRenderPipeline::stages->PreparePostEffectSystem(needsDepth, postEffectVolumeTrigger);
    for (size_t i = 0; i < _ultraRenderers.size(); ++i)
        needsDepth |= _ultraRenderers[i]->isCameraDepthTextureEnable();
    SetDepthNeed(CameraOf(_mainCameraData), needsDepth);
    Render(context);
}

void UltraRenderPipelineLightWeight::SwitchRenderers() {
    // Off before on, as the main pipeline does, so that a pass that shares a global with another is left on.
    for (const bool turningOn : {false, true})
        for (auto& [renderer, isOn] : _ultraRendererStates) {
            const UltraRendererSetting* setting = renderer->GetSetting();
            // A pass that has no setting counts as unwanted and is switched off if it was on.
            const bool wanted = setting && setting->enabled();
            // The first round lets through only passes that are on but unwanted, the second only
            // those that are off but wanted. A pass whose state already fits is skipped in both.
            if (wanted == isOn || wanted != turningOn)
                continue;
            // The state changes before the call, so a `SwitchOn` that raises is not repeated in
            // the next frame, and `OnDisable` still calls `SwitchOff` for that pass.
            isOn = wanted;
            wanted ? renderer->SwitchOn() : renderer->SwitchOff();
        }
}

void UltraRenderPipelineLightWeight::Render(UltraRenderPipelineContext& context) {
    // Has to precede the passes, since clearing later would throw away what they recorded.
    StartOwnBuffers(*_mainCameraData);
    Shader::SetGlobalMatrix(LumoUniforms::_ViewPortRay,
                            UltraRuntimeUtilities::GetViewPortRay(CameraOf(_mainCameraData)));
    // As in the main pipeline, a pass that raises is logged and the rest of the frame is still recorded.
    for (size_t i = 0; i < _ultraRenderers.size(); ++i)
        if (_ultraRenderers[i]->active())
            Guarded([&] { _ultraRenderers[i]->ExcuteUpdate(); });
    if (UltraRenderPipeline::stages) {
        Guarded([] { UltraRenderPipeline::stages->RenderLightCulling(); });
        RecordEffects(context);
    }
    // Outside the test for stages, so that listed targets are released even when none are
    // installed.
    ReleaseTemporaries(context, *_mainCameraData);
}

void UltraRenderPipelineLightWeight::OnPreRender() {
    UltraRenderPipeline::RunActive(_ultraRPContext, _frameProfile, _ultraRendererStates,
                                   &UltraRendererBase::ExcutePreRender);
}

void UltraRenderPipelineLightWeight::OnPostRender() {
    UltraRenderPipeline::RunActive(_ultraRPContext, _frameProfile, _ultraRendererStates,
                                   &UltraRendererBase::ExcutePostRender);
}

void UltraRenderPipelineVeryLightWeight::OnEnable() {
    _mainCameraData = sceneObject()->GetComponent<UltraCameraData>();
    if (_mainCameraData)
        ++_mainCameraData->lightPipelines;
    _ultraRPContext = New<UltraRenderPipelineContext>();
    _ultraPropertySheetFactory = New<UltraPropertySheetFactory>();
    // The stages reach these two through their singletons, which record into the camera of the context they were
    // last handed; so this pipeline hands them its own at each culling.
    _ultraRPManagers.push_back(VFXManager::Instance());
    _ultraRPManagers.push_back(PostEffectManager::Instance());
}

void UltraRenderPipelineVeryLightWeight::OnDisable() {
    const Ref self(this);
    if (_mainCameraData) {
        ClearOwnBuffers(*_mainCameraData);
        --_mainCameraData->lightPipelines;
    }
    const Ref<UltraRenderPipelineContext> context = std::exchange(_ultraRPContext, nullptr);
    for (const Ref<UltraManager>& manager : std::exchange(_ultraRPManagers, {}))
        manager->Detach(*context);
    if (const Ref<UltraPropertySheetFactory> factory = std::exchange(_ultraPropertySheetFactory, nullptr))
        factory->Dispose();
}

void UltraRenderPipelineVeryLightWeight::OnPreCull() {
    // There is a context only between `OnEnable` and `OnDisable`.
    if (!_ultraRPContext)
        return;
    UltraRenderPipelineContext& context = StartContext(*_ultraRPContext, _mainCameraData, _ultraPropertySheetFactory);
    // The sizes are written at each culling without a comparison, so this method does not raise
    // `resolutionChange` as the fuller variant does.
    context.screenWidth = Screen::width();
    context.width = float(context.screenWidth);
    context.screenHeight = Screen::height();
    context.height = float(context.screenHeight);
    context.renderScale = 1;
    context.hdr = true;
    context.visualEffect = visualEffect;
    context.distortionDownScaleFactor = distortionDownScaleFactor;
    context.postEffectWeight = postEffectWeight;
    for (size_t i = 0; i < _ultraRPManagers.size(); ++i)
        _ultraRPManagers[i]->InitContext(_ultraRPContext);
}

void UltraRenderPipelineVeryLightWeight::OnPreRender() {
    // The context becomes valid in `OnPreCull`; until the first culling there is no camera data to
    // record into.
    if (!_ultraRPContext || !_ultraRPContext->IsValid())
        return;
    UltraRenderPipelineContext& context = *_ultraRPContext;
    bool needsDepth = false;
    if (HasPostEffects(context))
        UltraRenderPipeline::stages->PreparePostEffectSystem(needsDepth, postEffectVolumeTrigger);
    SetDepthNeed(CameraOf(_mainCameraData), needsDepth);
    StartOwnBuffers(*_mainCameraData);
    if (UltraRenderPipeline::stages)
        RecordEffects(context);
    ReleaseTemporaries(context, *_mainCameraData);
}

void UltraRenderPipelineVeryLightWeight::Update() {
    // `Update` can run before the first culling, or after the camera is gone, so it tests and
    // skips here instead of raising through `CameraOf`.
    if (_ultraRPContext && _ultraRPContext->IsValid())
        if (const Ref<Camera> camera = _ultraRPContext->mainRenderCameraData->renderCamera())
            Shader::SetGlobalMatrix(LumoUniforms::_ViewPortRay, UltraRuntimeUtilities::GetViewPortRay(*camera));
}

} // namespace Vesk
