#include "render/core/UltraRenderPipeline.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Screen.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/ScopeExit.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {

const Ref<UltraRendererBase>& UltraRenderPipeline::AddUltraRenderer(const Ref<UltraRendererBase>& renderer) {
    _ultraRenderers.push_back(renderer);
    _ultraRendererStates.emplace_back(renderer, false);
    return renderer;
}

const Ref<UltraManager>& UltraRenderPipeline::AddUltraManager(const Ref<UltraManager>& manager) {
    _ultraRPManagers.push_back(manager);
    return manager;
}

void UltraRenderPipeline::OnEnable() {
    if (!Attach())
        ZLogger::Error(
            "[UltraRenderPipeline] {0}: another render pipeline is running; this one waits until that one stops",
            sceneObject()->name());
}

bool UltraRenderPipeline::Attach() {
    // The passes and managers are shared: a second pipeline would run the UI graphics and render the camera stack a
    // second time each frame, and its disabling would switch off the passes the first one runs.
    if (_instance && _instance.get() != this && _instance->_ultraRPContext)
        return false;
    _ultraRPContext = New<UltraRenderPipelineContext>();
    _ultraPropertySheetFactory = New<UltraPropertySheetFactory>();
    for (const auto renderer : defaultRenderers)
        AddUltraRenderer(renderer());
    _renderSettingManager = RenderSettingManager::Instance();
    _renderCameraManager = RenderCameraManager::Instance();
    AddUltraManager(_renderCameraManager);
    for (const auto manager : defaultManagers)
        AddUltraManager(manager());
    _rendererToEnable.reserve(_ultraRenderers.size());
    _rendererToDisable.reserve(_ultraRenderers.size());
    _instance = this;
    return true;
}

void UltraRenderPipeline::OnDisable() {
    if (!_ultraRPContext)
        return;
    const Ref self(this);
    const Ref<UltraRenderPipelineContext> context = std::exchange(_ultraRPContext, nullptr);
    for (const Ref<UltraManager>& manager : std::exchange(_ultraRPManagers, {}))
        manager->Detach(*context);
    for (const auto& [renderer, isOn] : std::exchange(_ultraRendererStates, {})) {
        if (isOn)
            renderer->SwitchOff();
        renderer->Detach(*context);
    }
    _ultraRenderers.clear();
    _frameProfile = nullptr;
    _renderSettingManager = nullptr;
    _renderCameraManager = nullptr;
    if (const Ref<UltraPropertySheetFactory> factory = std::exchange(_ultraPropertySheetFactory, nullptr))
        factory->Dispose();
}

void UltraRenderPipeline::Update() {
    // A capture callback may disable this component, or destroy it, in the middle of the frame.
    const Ref self(this);
    // One that waited takes over once the running one has stopped.
    if (!_ultraRPContext && !Attach())
        return;
    const Ref<UltraRenderPipelineContext> keep = _ultraRPContext;
    UltraRenderPipelineContext& context = *keep;
    SetTimeGlobals();
    StartContext(context);

    const Ref<UltraRendererProfile>& profile = _renderSettingManager->UpdateRenderPipelineSettings(context);
    _frameProfile = profile;
    if (useGlobalLimit) {
        _renderCameraManager->ResetCameraDatasOverrideInRP();
        if (context.hasCameraOverrideInRPNames)
            _renderCameraManager->SetCameraDatasOverrideInRP(context.cameraOverrideInRPNames, true);
    }
    for (size_t i = 0; i < _ultraRPManagers.size(); ++i)
        _ultraRPManagers[i]->InitContext(keep);
    for (size_t i = 0; i < _ultraRenderers.size(); ++i)
        _ultraRenderers[i]->InitSettingsFrom(*profile, keep);
    SwitchRenderers();
    ChooseDepthMode(context);
    if (stages) {
        // A graphic or an updater may switch this pipeline off, or destroy it, which ends its frame.
        stages->ExcuteUIUpdate();
        if (_ultraRPContext != keep)
            return;
        // An effect's updater that raises is logged, and the frame is still recorded.
        Guarded([] { stages->ExcuteVFXUpdate(); });
        if (_ultraRPContext != keep)
            return;
    }
    ChooseAntialiasing(context);

    context.mainRenderCameraData = _renderCameraManager->RenderCameraStack();
    if (_ultraRPContext != keep)
        return;
    Render(context);
}

void UltraRenderPipeline::StartContext(UltraRenderPipelineContext& context) const {
    context.Reset().flip = true;
    context.currentCameraMinDepth = _renderCameraManager->SortCameraDatas();
    context.ultraPropertySheetFactory = _ultraPropertySheetFactory;
    context.resources = resources;
    context.uberSheet = _ultraPropertySheetFactory->Get(UltraRuntimeUtilities::uberShaderName);
    context.uberSheet->ClearKeywords();
    context.uberSheet->properties->Clear();
    context.lowPowerMode = lowPowerMode;
    context.useGlobalLimit = useGlobalLimit;
    context.postEffectWeight = postEffectWeight;
}

void UltraRenderPipeline::ChooseDepthMode(UltraRenderPipelineContext& context) const {
    bool needsDepth = false;
    if (stages)
        stages->PreparePostEffectSystem(needsDepth, postEffectVolumeTrigger);
    for (size_t i = 0; i < _ultraRenderers.size(); ++i)
        needsDepth |= _ultraRenderers[i]->isCameraDepthTextureEnable();
    const RenderDepthMode depthMode = !needsDepth    ? RenderDepthMode::None
                                      : lowPowerMode ? RenderDepthMode::UltraDepth
                                                     : RenderDepthMode::NativeDepth;
    if (depthMode != context.renderDepthMode) {
        context.renderDepthMode = depthMode;
        context.ultraRenderTargetDescChange = true;
    }
}

void UltraRenderPipeline::ChooseAntialiasing(UltraRenderPipelineContext& context) {
    // Multisampling cannot go with a second colour output or the own depth target, so FXAA stands in for it.
    const bool isMultisampled = context.antialiasing == Antialiasing::MutilSamplerAntialiasing2x ||
                                context.antialiasing == Antialiasing::MutilSamplerAntialiasing4x;
    if ((context.renderTargetMode == RenderTargetMode::MultiRenderTarget ||
         context.renderDepthMode == RenderDepthMode::UltraDepth) &&
        isMultisampled)
        context.antialiasing = Antialiasing::FastApproximateAntialiasing;
    else
        context.ultraRenderTargetDescChange |= context.antialiasingChanging;
}

void UltraRenderPipeline::SetTimeGlobals() const {
    const float t = std::fmod(Time::time(), 65504.0f);
    const float dt = Time::deltaTime();
    const float smooth = Time::smoothDeltaTime();
    Shader::SetGlobalVector(LumoUniforms::_Lumo_Time, {0.05f * t, t, 2 * t, 3 * t});
    Shader::SetGlobalVector(LumoUniforms::_Lumo_SinTime,
                            {std::sin(t / 8), std::sin(t / 4), std::sin(t / 2), std::sin(t)});
    Shader::SetGlobalVector(LumoUniforms::_Lumo_CosTime,
                            {std::cos(t / 8), std::cos(t / 4), std::cos(t / 2), std::cos(t)});
    Shader::SetGlobalVector(LumoUniforms::_Lumo_DeltaTime, {dt, 1 / dt, smooth, 1 / smooth});
    Shader::SetGlobalVector(LumoUniforms::_Lumo_TimeParameters, {t, std::sin(t), std::cos(t), 0});
}

void UltraRenderPipeline::SwitchRenderers() {
    // A hook that raises ends the frame; the passes after it are found again by the next frame's walk.
    const ScopeExit clear([this] {
        _rendererToEnable.clear();
        _rendererToDisable.clear();
    });
    for (const auto& [renderer, isOn] : _ultraRendererStates) {
        const UltraRendererSetting* setting = renderer->GetSetting();
        const bool wanted = setting && setting->enabled();
        if (wanted != isOn)
            (wanted ? _rendererToEnable : _rendererToDisable).push_back(renderer.get());
    }
    const auto record = [&](UltraRendererBase* renderer, bool isOn) {
        for (auto& [known, state] : _ultraRendererStates)
            if (known.get() == renderer)
                state = isOn;
    };
    for (UltraRendererBase* renderer : _rendererToDisable) {
        record(renderer, false);
        renderer->SwitchOff();
    }
    for (UltraRendererBase* renderer : _rendererToEnable) {
        record(renderer, true);
        renderer->SwitchOn();
    }
}

void UltraRenderPipeline::Render(UltraRenderPipelineContext& context) {
    const Ref<UltraCameraData> main = context.mainRenderCameraData;
    if (!main)
        return;
    UltraRenderTargetHandle& handle = *context.ultraRenderTargetHandle;
    // A light pipeline's camera that rendered since switched the keyword off for its own depth texture.
    if (context.renderDepthMode == RenderDepthMode::UltraDepth)
        main->legacyCommanderBeforeOpaque->EnableShaderKeyword(UltraRuntimeUtilities::ultraDepthKeyword);
    main->legacyCommanderBeforeOpaque->SetGlobalTexture(LumoUniforms::_UltraDepthTexture, handle.GetDepthResource());
    if (const Ref<Camera> camera = main->renderCamera())
        main->legacyCommanderBeforeOpaque->SetGlobalMatrix(LumoUniforms::_ViewPortRay,
                                                           UltraRuntimeUtilities::GetViewPortRay(*camera));
    // A pass that raises, as one whose shader is missing from the install does, is logged and left out of the frame;
    // the others and the output are still recorded, so that the screen does not go black for the want of one pass.
    for (size_t i = 0; i < _ultraRenderers.size(); ++i)
        if (_ultraRenderers[i]->active())
            Guarded([&] { _ultraRenderers[i]->ExcuteUpdate(); });
    if (stages)
        Guarded([] { stages->RenderLightCulling(); });
    handle.ApplyResloveDepth(*main->legacyCommanderAfterOpaque);
    if (context.renderTargetMode == RenderTargetMode::MultiRenderTarget)
        main->ultraRPFinalBlit()->SetGlobalTexture(LumoUniforms::_MainTex_MRT, handle.GetMRTShaderResource());
    if (stages)
        Guarded([] { stages->RenderVFX(); });

    // Post effects that raise, as one whose shader is missing does, leave the picture to the plain output, which
    // still takes it to the screen. The weight is the frame's: the manager followed it at the start of the frame, and a
    // script that changes the component's since then changes the next frame.
    const bool posted = context.postEffectWeight > 0.01f && stages && stages->hasPostEffects() && Guarded([&] {
                            stages->RequestMonitors(lightMeter, histogram);
                            stages->RenderPostEffect(true);
                        });
    if (!posted) {
        handle.ApplyResloveAA(*main->ultraRPAfterAlpha());
        context.uberSheet->properties->SetVector(LumoUniforms::_UVTransform, {1, 1, 0, 0});
        UltraRuntimeUtilities::ApplyAntialiasing(*main->ultraRPFinalBlit(), context.antialiasing,
                                                 handle.GetShaderResource(), RenderTargetId(), *context.uberSheet, 0);
    }

    for (const int id : context.tempBufferToReleaseNameIDs)
        main->ultraRPFinalBlit()->ReleaseTemporaryRT(id);
    context.tempBufferToReleaseNameIDs.clear();
}

void UltraRenderPipeline::RunActive(const Ref<UltraRenderPipelineContext>& context,
                                    const Ref<UltraRendererProfile>& profile,
                                    const std::vector<std::pair<Ref<UltraRendererBase>, bool>>& states,
                                    void (UltraRendererBase::*step)()) {
    if (!context || !context->IsValid() || !profile)
        return;
    // As in the frame's update, a pass that raises is logged and the passes after it still run. A step may switch the
    // pipeline off, which empties the list.
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i].second)
            continue;
        const Ref<UltraRendererBase> renderer = states[i].first;
        renderer->InitSettingsFrom(*profile, context);
        if (renderer->active())
            Guarded([&] { ((*renderer).*step)(); });
    }
}

void UltraRenderPipeline::OnPreRender() {
    RunActive(_ultraRPContext, _frameProfile, _ultraRendererStates, &UltraRendererBase::ExcutePreRender);
}

void UltraRenderPipeline::OnPostRender() {
    RunActive(_ultraRPContext, _frameProfile, _ultraRendererStates, &UltraRendererBase::ExcutePostRender);
}

void UltraRenderPipeline::LateUpdate() {
    if (stages && _ultraRPContext)
        stages->ExcuteUILateUpate();
}

void UltraRenderPipeline::FixedUpdate() {
    if (stages && _ultraRPContext)
        stages->ExcuteUIFixedUpdate();
}

} // namespace Vesk
