#include "render/post/PostEffectManager.h"

#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/physics/Collider.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRuntimeUtilities.h"

#include <cmath>
#include <limits>

namespace Vesk {
namespace {

const Ref<PostEffectManager>& Singleton() {
    static Ref<PostEffectManager> instance;
    if (!instance)
        instance = New<PostEffectManager>();
    return instance;
}

// The built-in chain, in drawing order. Each of these only sets values and keywords on the uber sheet or draws into
// targets of its own; the output blit alone writes the destination.
constexpr std::string_view BuiltinOrder[] = {"DepthOfField", "Bloom",    "Blur",         "Grain",
                                             "LineBlock",    "Vignette", "ColorGrading", "GlitchJitter"};

// The uber pass's effect keywords, which the built-in effects switch on again each frame that they are on.
constexpr std::string_view UberEffectKeywords[] = {"BLOOM",
                                                   "BLUR",
                                                   "DEPTH_OF_FIELD",
                                                   "GRAIN",
                                                   "LINEBLOCK",
                                                   "VIGNETTE",
                                                   "GLITCH_JITTER",
                                                   "COLOR_GRADING_HDR_2D",
                                                   "COLOR_GRADING_LDR_2D"};

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

} // namespace

PostEffectRenderer& PostEffectBundle::renderer() {
    if (!_renderer) {
        if (!attribute.renderer)
            throw MissingObjectError("The post effect has no renderer");
        // Kept only once it has its settings and has started, so that a failure leaves none to be used half-made.
        std::unique_ptr<PostEffectRenderer> made = attribute.renderer();
        if (!made)
            throw MissingObjectError("The post effect's renderer could not be made");
        made->SetSettings(settings);
        made->Init();
        _renderer = std::move(made);
    }
    return *_renderer;
}

void PostEffectBundle::ResetHistory() {
    if (_renderer)
        _renderer->ResetHistory();
}

void PostEffectBundle::Release() {
    if (_renderer)
        _renderer->Release();
    settings->OnDisableParameters();
    EngineObject::DestroyImmediate(settings);
}

const Ref<PostEffectManager>& PostEffectManager::Instance() {
    return Singleton();
}

PostEffectManager::PostEffectManager() {
    ReloadBaseTypes();
}

void PostEffectManager::ReloadBaseTypes() {
    _baseSettings.clear();
    _bundleGlobalState.clear();
    for (const PostEffectTypes::Entry& type : PostEffectTypes::All()) {
        _bundleGlobalState.push_back(true);
        Ref<PostEffectSettings> defaults = type.makeSettings();
        defaults->SetAllOverridesTo(true, false);
        _baseSettings.push_back(std::move(defaults));
    }
}

void PostEffectManager::IniteBundles() {
    _bundles.clear();
    for (const PostEffectTypes::Entry& type : PostEffectTypes::All()) {
        Ref<PostEffectSettings> live = type.makeSettings();
        live->OnEnableParameters();
        _bundles.push_back(std::make_unique<PostEffectBundle>(type.attribute, std::move(live)));
    }
    UpdateBundleSortList(_afterAlphaBundles, PostEffectEvent::AfterAlpha);
    UpdateBundleSortList(_beforeStackBundles, PostEffectEvent::BeforeStack);
    UpdateBundleSortList(_afterStackBundles, PostEffectEvent::AfterStack);
    sortedBundles = {{PostEffectEvent::AfterAlpha, &_afterAlphaBundles},
                     {PostEffectEvent::BeforeStack, &_beforeStackBundles},
                     {PostEffectEvent::AfterStack, &_afterStackBundles}};
    haveBundlesBeenInited = true;
    // The new settings hold only their defaults. A frame that prepared the stack without drawing it leaves the blend
    // disarmed, and the first picture would then show no volume at all.
    _settingsUpdateNeeded = true;
}

void PostEffectManager::UpdateBundleSortList(std::vector<SerializedBundleRef>& list, PostEffectEvent event) {
    const auto& types = PostEffectTypes::All();
    auto collected = [&](std::string_view name) -> PostEffectBundle* {
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].name == name && !types[i].attribute.builtinEffect && types[i].attribute.eventType == event)
                return _bundles[i].get();
        return nullptr;
    };
    std::erase_if(list, [&](const SerializedBundleRef& entry) { return !collected(entry.assemblyQualifiedName); });
    for (const PostEffectTypes::Entry& type : types) {
        if (type.attribute.builtinEffect || type.attribute.eventType != event)
            continue;
        if (std::none_of(list.begin(), list.end(),
                         [&](const SerializedBundleRef& entry) { return entry.assemblyQualifiedName == type.name; }))
            list.push_back({type.name, nullptr});
    }
    for (SerializedBundleRef& entry : list)
        entry.bundle = collected(entry.assemblyQualifiedName);
}

void PostEffectManager::InitContext(const Ref<UltraRenderPipelineContext>& context) {
    UltraManager::InitContext(context);
    setEnabled(context && context->postEffectWeight > 0.01f);
}

void PostEffectManager::OnEnable() {
    if (!debugLayer)
        debugLayer = New<PostEffectDebuger>();
    if (!haveBundlesBeenInited)
        IniteBundles();
    _logHistogram = New<UltraLogHistogram>();
    _targetPool = New<UltraTargetPool>();
    debugLayer->OnEnable();
    _postContext.Reset();
}

void PostEffectManager::OnDisable() {
    for (const auto& bundle : _bundles)
        bundle->Release();
    _bundles.clear();
    for (auto* list : {&_afterAlphaBundles, &_beforeStackBundles, &_afterStackBundles})
        for (SerializedBundleRef& entry : *list)
            entry.bundle = nullptr;
    if (const Ref<UltraLogHistogram> histogram = std::exchange(_logHistogram, nullptr))
        histogram->Release();
    if (debugLayer)
        debugLayer->OnDisable();
    haveBundlesBeenInited = false;
}

PostEffectBundle& PostEffectManager::GetBundle(std::string_view typeName) {
    const int index = PostEffectTypes::IndexOf(typeName);
    if (index < 0)
        throw ArgumentError(Format("No post effect is named {0}", typeName));
    if (size_t(index) >= _bundles.size())
        throw MissingObjectError("The post-effect stack has not been enabled");
    return *_bundles[size_t(index)];
}

void PostEffectManager::SetPostEffectGlobalLimitState(const std::string& typeName, bool state) {
    const int index = PostEffectTypes::IndexOf(typeName);
    if (index < 0 || size_t(index) >= _bundleGlobalState.size())
        throw ArgumentError(Format("No post effect is named {0}", typeName));
    _bundleGlobalState[size_t(index)] = state;
}

bool PostEffectManager::GetPostEffectGlobalLimitState(const std::string& typeName) const {
    const int index = PostEffectTypes::IndexOf(typeName);
    if (index < 0 || size_t(index) >= _bundleGlobalState.size())
        throw ArgumentError(Format("No post effect is named {0}", typeName));
    return _bundleGlobalState[size_t(index)];
}

Ref<PostEffectVolume> PostEffectManager::QuickVolume(float priority,
                                                     const std::vector<Ref<PostEffectSettings>>& settings) {
    // The profile is filled first: a missing or repeated effect then fails before a volume exists that would blend
    // the effects added so far, with no caller holding it.
    const Ref<PostEffectProfile> profile = New<PostEffectProfile>();
    for (const Ref<PostEffectSettings>& effect : settings)
        profile->AddSettings(effect);
    const Ref<SceneObject> object = SceneObject::Create("Quick Volume");
    Ref<PostEffectVolume> volume = object->AddComponent<PostEffectVolume>();
    volume->priority = priority;
    volume->isGlobal = true;
    volume->setProfile(profile);
    return volume;
}

void PostEffectManager::PreparePostEffectSystem(bool& depthTextureEnable, const Ref<Transform>& volumeTrigger) {
    if (!enabled() || !_ultraRPContext)
        return;
    // A frame that prepared the stack and then did not draw it, as while the main camera is away, does not arm the
    // blend again; the volumes are blended afresh in every new frame all the same, or the first picture after the
    // camera comes back would show the blend of the frame it left.
    if (_settingsUpdateNeeded || _preparedFrame != Time::frameCount()) {
        UpdateSettings(volumeTrigger);
        _targetPool->Reset();
    }
    _settingsUpdateNeeded = false;
    _preparedFrame = Time::frameCount();

    const UltraRenderPipelineContext& pipeline = *_ultraRPContext;
    _postContext.Reset();
    _postContext.sourceFormat =
        pipeline.hdr ? UltraRuntimeUtilities::defaultHDRRenderTextureFormat() : RenderTextureFormat::Default;
    _postContext.ultraPropertySheetFactory = pipeline.ultraPropertySheetFactory;
    _postContext.mrt = pipeline.renderTargetMode == RenderTargetMode::MultiRenderTarget;
    _postContext.resources = pipeline.resources;
    _postContext.logHistogram = _logHistogram;
    _postContext.tempBufferToReleaseNameIDs = &_ultraRPContext->tempBufferToReleaseNameIDs;

    for (size_t i = 0; i < _bundles.size(); ++i) {
        PostEffectBundle& bundle = *_bundles[i];
        if (pipeline.useGlobalLimit)
            bundle.settings->enabled.Override(_bundleGlobalState[i] && bundle.settings->enabled.value);
        if (IsActive(bundle))
            depthTextureEnable |= bundle.renderer().CameraDepthTextureEnable();
    }
}

void PostEffectManager::UpdateSettings(const Ref<Transform>& trigger) {
    ReplaceData();
    GrabVolumes();
    for (size_t v = 0; v < _sortedVolumes.size(); ++v) {
        const Ref<PostEffectVolume> volume = _sortedVolumes[v];
        if (!volume || !volume->enabled() || !volume->profileRef() || volume->weight <= 0)
            continue;
        // A factor of 0 still counts: switched parameters keep their value, textures take the volume's.
        // A trigger whose object is gone counts as none, like an unset one.
        const float factor = BlendFactor(*volume, trigger ? trigger.get() : nullptr);
        if (factor >= 0)
            OverrideSettings(*volume, factor);
    }
    _sortedVolumes.clear();
}

void PostEffectManager::ReplaceData() {
    // Every live parameter starts the frame at its type's default.
    for (size_t type = 0; type < _baseSettings.size() && type < _bundles.size(); ++type) {
        const auto& defaults = _baseSettings[type]->parameters();
        const auto& live = _bundles[type]->settings->parameters();
        for (size_t i = 0; i < defaults.size(); ++i)
            live[i]->SetValue(*defaults[i]);
    }
}

void PostEffectManager::GrabVolumes() {
    // A stable insertion sort, so that volumes of equal priority keep the order in which they registered. It sorts a
    // copy: a list sorted in place would keep the order of the priorities of earlier frames. No comparison holds for
    // a priority that is not a number, so the others could not pass it; it ranks lowest.
    const auto rank = [](const PostEffectVolume& volume) {
        return std::isnan(volume.priority) ? -std::numeric_limits<float>::infinity() : volume.priority;
    };
    _sortedVolumes.assign(_volumes.begin(), _volumes.end());
    for (size_t i = 1; i < _sortedVolumes.size(); ++i) {
        Ref<PostEffectVolume> moving = std::move(_sortedVolumes[i]);
        size_t at = i;
        for (; at > 0 && rank(*_sortedVolumes[at - 1]) > rank(*moving); --at)
            _sortedVolumes[at] = std::move(_sortedVolumes[at - 1]);
        _sortedVolumes[at] = std::move(moving);
    }
}

float PostEffectManager::BlendFactor(const PostEffectVolume& volume, const Transform* trigger) {
    if (volume.isGlobal)
        return Clamp01(volume.weight);
    if (!trigger)
        return -1;
    _tempColliders = volume.sceneObject()->GetComponents<Collider>();
    const Vector3 triggerPosition = trigger->position();
    float closest = std::numeric_limits<float>::infinity();
    for (const Ref<Collider>& collider : _tempColliders) {
        if (!collider->enabled())
            continue;
        // Halved before it is squared, so the soft edge reaches twice the blend distance; content is tuned to it.
        const Vector3 offset = (collider->ClosestPoint(triggerPosition) - triggerPosition) / 2.0f;
        closest = std::min(closest, offset.sqrMagnitude());
    }
    _tempColliders.clear();
    // No enabled collider leaves the distance infinite, and the volume out.
    // A blend distance that is not a number passes no test below and would apply the volume in full at any distance;
    // it counts as no soft edge.
    const float distance = std::isnan(volume.blendDistance) ? 0.0f : volume.blendDistance;
    const float blend = distance * distance;
    if (closest > blend)
        return -1;
    const float factor = blend > 0 ? 1 - closest / blend : 1.0f;
    return factor * Clamp01(volume.weight);
}

void PostEffectManager::OverrideSettings(const PostEffectVolume& volume, float factor) {
    const std::vector<Ref<PostEffectSettings>>& settings = volume.profileRef()->settings;
    for (size_t s = 0; s < settings.size(); ++s) {
        const Ref<PostEffectSettings>& effect = settings[s];
        // A profile may hold destroyed entries until it is next enabled.
        if (!effect || !effect->active)
            continue;
        const int type = PostEffectTypes::IndexOf(effect->typeName());
        if (type < 0 || size_t(type) >= _bundles.size())
            continue;
        const auto& own = effect->parameters();
        const auto& defaults = _baseSettings[size_t(type)]->parameters();
        const auto& live = _bundles[size_t(type)]->settings->parameters();
        for (size_t i = 0; i < own.size(); ++i) {
            // A value that is not a finite number would turn the whole picture black; the default stands in for it.
            const bool finite = own[i]->IsFinite();
            if (!finite && own[i]->overrideState && !std::exchange(effect->_nonFiniteReported, true))
                Console::LogError(Format("Post effect {0} of volume {1}: parameter {2} is not a finite number, its "
                                         "default is used",
                                         effect->typeName(), volume.sceneObject()->name(), i));
            const UltraParameterOverride& target = own[i]->overrideState && finite ? *own[i] : *defaults[i];
            live[i]->Interp(*live[i], target, factor);
        }
    }
}

int PostEffectManager::RenderEffect(std::string_view typeName, bool useTempTarget) {
    const int index = PostEffectTypes::IndexOf(typeName);
    if (index < 0 || size_t(index) >= _bundles.size() || !IsActive(*_bundles[size_t(index)]))
        return -1;
    PostEffectRenderer& renderer = _bundles[size_t(index)]->renderer();
    if (!useTempTarget) {
        // An effect drawn in place that raises, as one whose shader is missing does, is logged and left out of the
        // frame; the other effects and the picture go on.
        Guarded([&] { renderer.Render(_postContext); });
        return -1;
    }
    const RenderTargetId destination = _postContext.destination;
    const int temporary = RequestTemporary();
    _postContext.destination = temporary;
    renderer.Render(_postContext);
    _postContext.source = temporary;
    _postContext.destination = destination;
    return temporary;
}

int PostEffectManager::RequestTemporary() {
    const int id = _targetPool->Get();
    _postContext.GetScreenSpaceTemporaryRT(*_postContext.command, id, 0, _postContext.sourceFormat);
    return id;
}

bool PostEffectManager::HasActiveEffects(PostEffectEvent event) {
    const auto list = sortedBundles.find(event);
    if (list == sortedBundles.end())
        return false;
    for (const SerializedBundleRef& entry : *list->second)
        if (entry.bundle && IsActive(*entry.bundle))
            return true;
    return false;
}

void PostEffectManager::RenderList(std::vector<SerializedBundleRef>& list, std::string_view marker) {
    CommandBuffer& command = *_postContext.command;
    command.BeginSample(marker);
    const ScopeExit endSample([&] { command.EndSample(marker); });
    _activeEffects.clear();
    for (const SerializedBundleRef& entry : list)
        if (entry.bundle && IsActive(*entry.bundle))
            _activeEffects.push_back(&entry.bundle->renderer());
    if (_activeEffects.empty())
        return;
    // An effect that raises, as one whose shader is missing does, is logged and left out, as in the built-in chain:
    // the picture still reaches its output.
    if (_activeEffects.size() == 1) {
        Guarded([&] { _activeEffects[0]->Render(_postContext); });
        return;
    }
    const RenderTargetId first = _postContext.source;
    const RenderTargetId last = _postContext.destination;
    const size_t count = _activeEffects.size();
    const int t0 = RequestTemporary();
    const int t1 = count > 2 ? RequestTemporary() : -1;
    _targets.clear();
    _targets.push_back(first);
    for (size_t i = 0; i + 1 < count; ++i)
        _targets.emplace_back(i % 2 == 1 ? t1 : t0);
    _targets.push_back(last);
    for (size_t j = 0; j < count; ++j) {
        _postContext.source = _targets[j];
        _postContext.destination = _targets[j + 1];
        Guarded([&] { _activeEffects[j]->Render(_postContext); });
    }
    command.ReleaseTemporaryRT(t0);
    if (t1 >= 0)
        command.ReleaseTemporaryRT(t1);
    // The later steps read from the list's own source, not from a temporary that is gone.
    _postContext.source = first;
    _postContext.destination = last;
}

int PostEffectManager::RenderInjectionPoint(PostEffectEvent event, std::string_view marker, int releaseTargetAfterUse) {
    const RenderTargetId destination = _postContext.destination;
    const int temporary = RequestTemporary();
    _postContext.destination = temporary;
    RenderList(*sortedBundles.at(event), marker);
    _postContext.source = temporary;
    _postContext.destination = destination;
    if (releaseTargetAfterUse >= 0)
        _postContext.command->ReleaseTemporaryRT(releaseTargetAfterUse);
    return temporary;
}

void PostEffectManager::RenderPostEffect(bool setTargetBuffer) {
    if (!enabled() || !_ultraRPContext || !_ultraRPContext->mainRenderCameraData)
        return;
    UltraRenderPipelineContext& pipeline = *_ultraRPContext;
    UltraCameraData& main = *pipeline.mainRenderCameraData;
    const Ref<Camera> camera = main.renderCamera();
    if (!camera)
        return;
    // An effect whose shader cannot be found throws out of the frame. The next frame must blend the volumes all the
    // same, or nothing, not even switching that effect off, would ever reach the stack again.
    const ScopeExit rearm([this] { _settingsUpdateNeeded = true; });
    if (!camera->usePhysicalProperties)
        camera->ResetProjectionMatrix();
    camera->setNonJitteredProjectionMatrix(camera->projectionMatrix());

    _postContext.setContextCamera(camera);
    _postContext.physicalCamera = camera->usePhysicalProperties;
    debugLayer->SetFrameSize(_postContext.width, _postContext.height);
    const UltraRenderTargetHandle& handle = *pipeline.ultraRenderTargetHandle;
    const RenderTargetId active = handle.GetCurrentActive();
    _postContext.source = handle.GetShaderResource();

    // The occlusion is not part of the built-in chain: it darkens the frame's colour before transparent geometry.
    _postContext.command = main.legacyCommanderBeforeAlpha;
    _postContext.destination = active;
    RenderEffect("DirectionalOcclusion", false);

    _postContext.command = main.ultraRPAfterAlpha();
    _postContext.destination = active;
    if (HasActiveEffects(PostEffectEvent::AfterAlpha))
        RenderList(_afterAlphaBundles, "AfterAlphaOnly");
    handle.ApplyResloveAA(*_postContext.command);

    const RenderTargetId saved = _postContext.source;
    _postContext.command = main.ultraRPFinalBlit();
    if (setTargetBuffer) {
        // The camera is bound to the shared target that the stack reads, so the picture goes to the screen.
        _postContext.destination = RenderTargetId();
        _postContext.flip = pipeline.flip;
        Render();
        return;
    }
    const int temporary = _targetPool->Get();
    _postContext.GetScreenSpaceTemporaryRT(*_postContext.command, temporary, 0, _postContext.sourceFormat);
    UltraRuntimeUtilities::BlitFullscreenTriangle(*_postContext.command, saved, temporary, false, std::nullopt);
    _postContext.source = temporary;
    _postContext.destination = saved;
    _postContext.flip = false;
    Render();
    _postContext.command->ReleaseTemporaryRT(temporary);
}

void PostEffectManager::Render() {
    const bool before = HasActiveEffects(PostEffectEvent::BeforeStack);
    const bool after = HasActiveEffects(PostEffectEvent::AfterStack);
    const int release = before ? RenderInjectionPoint(PostEffectEvent::BeforeStack, "BeforeStack", -1) : -1;
    RenderBuiltins(!after, release);
    debugLayer->RenderMonitors(_postContext);
    debugLayer->EndFrame();
    _settingsUpdateNeeded = true;
}

void PostEffectManager::RenderBuiltins(bool isFinalPass, int releaseTargetAfterUse) {
    UltraRenderPipelineContext& pipeline = *_ultraRPContext;
    _postContext.uberSheet = pipeline.uberSheet;
    _postContext.autoExposureTexture = UltraRuntimeUtilities::whiteTexture();
    PropertySheet& uber = *_postContext.uberSheet;
    for (const std::string_view keyword : UberEffectKeywords)
        uber.DisableKeyword(keyword);

    CommandBuffer& command = *_postContext.command;
    command.BeginSample("BuiltinStack");
    // The luminance count only feeds the light meter: a compute program that lacks its kernels is logged, and the
    // effects and the picture go on without it.
    if (debugLayer->ShouldGenerateHistogram(_postContext))
        Guarded([&] { _postContext.logHistogram->Generate(_postContext); });

    for (const std::string_view name : BuiltinOrder)
        RenderEffect(name, false);
    command.EndSample("BuiltinStack");
    uber.properties->SetFloat("_PostEffectWeight", pipeline.postEffectWeight);

    command.BeginSample("BuiltinStack-OutPutBlit");
    if (isFinalPass) {
        UltraRuntimeUtilities::ApplyFlip(_postContext.flip, *uber.properties);
        UltraRuntimeUtilities::ApplyAntialiasing(command, pipeline.antialiasing, _postContext.source,
                                                 _postContext.destination, uber, 0);
    } else {
        UltraRuntimeUtilities::ApplyDefaultFlip(*uber.properties);
        UltraRuntimeUtilities::BlitFullscreenMesh(command, _postContext.source, _postContext.destination, uber, 0,
                                                  FullScreenMesh::Triangle);
    }
    command.EndSample("BuiltinStack-OutPutBlit");
    if (pipeline.captureAfterPostEffect) {
        UltraRuntimeUtilities::ApplyDefaultFlip(*uber.properties);
        UltraRuntimeUtilities::ApplyAntialiasing(command, pipeline.antialiasing, _postContext.source,
                                                 pipeline.ultraTargetCapture, uber, 0);
    }
    if (releaseTargetAfterUse >= 0)
        command.ReleaseTemporaryRT(releaseTargetAfterUse);
}

} // namespace Vesk
