/*
 * Sets up the main pipeline on a given object and steers it afterwards through single calls. The
 * constructor finds or adds the component, turns on its global limits and builds a table from
 * short class names to setting types. Most later calls write a limit into `RenderSettingManager`
 * or pass their arguments on to a singleton pass or manager. Profiles come from two aggregate
 * files that stay open until `Destroy`, and a caller gets a copy while the stored one is released.
 * The limits live in the singletons, so `Destroy` does not reset them.
 */
#include "render/core/UltraRenderPipelineUtils.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/MeshRenderer.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraCameraData.h"
#include "render/passes/DrawOutlineRenderer.h"
#include "render/passes/FogRenderer.h"
#include "render/passes/ShadowRenderer.h"
#include "render/post/PostEffectManager.h"

namespace Vesk {
namespace {

// `A.B.Fog` gives `Fog`; a name without a dot comes back whole, and one that ends in a dot gives
// an empty string.
std::string ShortName(const std::string& fullName) {
    const size_t dot = fullName.rfind('.');
    return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

/// A new object under `root`, or at the top of the scene without one. A root that has been destroyed is refused
/// before the object is made, so that the failed call leaves nothing behind.
Ref<SceneObject> MakeChild(const Ref<Transform>& root, std::string name) {
    // A reference to a destroyed object tests false but still has an identity, which tells it
    // apart from a null root; the null one is allowed.
    if (root.identity() && !root)
        throw MissingObjectError(Format("{0} has no root: it has been destroyed", name));
    Ref<SceneObject> object = SceneObject::Create(std::move(name));
    // With false the object keeps its local position, rotation and scale, so it is placed relative
    // to the root.
    object->transform()->SetParent(root, false);
    return object;
}

/// A setting that the stored profile lacks, as content may leave one out, keeps the new profile's default.
template <class T>
void CopySetting(T& into, const Ref<T>& from) {
    if (!from)
        return;
    // Decided at compile time for each setting class: one without a matching `settings` and
    // `setSettings` pair carries over only its enabled state.
    if constexpr (requires { into.setSettings(from->settings()); })
        into.setSettings(from->settings());
    into.setEnabled(from->enabled());
}

} // namespace

UltraRenderPipelineUtils::UltraRenderPipelineUtils(const Ref<SceneObject>& pipelineObject) {
    if (!pipelineObject)
        throw ArgumentError("The pipeline needs an object");
    // A pipeline already on the object is taken over, and the two values below replace the ones it
    // had.
    _ultraRenderPipeline = pipelineObject->GetOrAddComponent<UltraRenderPipeline>();
    _ultraRenderPipeline->useGlobalLimit = true;
    _ultraRenderPipeline->postEffectWeight = 1;
    for (const Type* type : RenderSettingManager::Instance()->rendererTypes) {
        std::string name = ShortName(type->fullName);
        // The short name is the only key of `SetGlobalUltraRendererState`, which takes the first
        // match. If `A.Fog` and `B.Fog` both went in, the second could not be reached, so a clash
        // stops the setup.
        for (const auto& [known, _] : _ultraRendererSettingTypes)
            if (known == name)
                throw DataError(Format("Two settings classes are called {0}", name));
        _ultraRendererSettingTypes.emplace_back(std::move(name), type);
    }
    // Called for their effect: both files are opened now rather than at the first profile load.
    aggregatRendererFile();
    aggregatePostEffectFile();
}

Ref<AggregateFile> UltraRenderPipelineUtils::aggregatePostEffectFile() {
    // Loaded when the field is empty, which is at the first call and again if this is called after
    // `Destroy`.
    if (!_aggregatePostEffectFile)
        _aggregatePostEffectFile = AggregateFileAssist::Load(std::string(postEffectProfilesPath), {});
    return _aggregatePostEffectFile;
}

void UltraRenderPipelineUtils::SetGlobalPostEffectSettingState(const std::string& shortName, bool on) {
    PostEffectManager::Instance()->SetPostEffectGlobalLimitState(shortName, on);
}

Ref<PostEffectProfile> UltraRenderPipelineUtils::LoadPostEffectProfile(const std::string& name) {
    const Ref<AggregateFile> file = aggregatePostEffectFile();
    // The cast gives null for an object of another type, which then counts as a failed load just
    // as a null one does.
    const Ref<PostEffectProfile> stored = As<PostEffectProfile>(file->GetO(name));
    Ref<PostEffectProfile> copy;
    if (stored) {
        copy = New<PostEffectProfile>();
        copy->setName(stored->name());
        // Each effect is copied on its own, so changes to the settings of the returned profile do
        // not reach the stored one. Null entries are left out, so the copy may hold fewer effects
        // than the stored profile.
        for (const Ref<PostEffectSettings>& effect : stored->settings)
            if (effect)
                copy->settings.push_back(effect->Copy());
    } else {
        ZLogger::Error("{0}:加载失败", name);
    }
    // Runs after a failed load as well, and only once the copy is complete, because the stored
    // profile is read until then.
    file->ReleaseRes(name);
    return copy;
}

Ref<PostEffectVolume> UltraRenderPipelineUtils::QuickAddPostEffectVolume(const Ref<Transform>& root, bool isGlobal,
                                                                         float priority, float weight,
                                                                         const std::string& profileName) {
    const Ref<SceneObject> object = MakeChild(root, "QuickPostEffectVolume-GO");
    Ref<PostEffectVolume> volume = object->AddComponent<PostEffectVolume>();
    volume->priority = priority;
    volume->isGlobal = isGlobal;
    volume->weight = weight;
    // A profile that fails to load gives null here; the volume is still made and returned, without
    // a profile.
    volume->sharedProfile = LoadPostEffectProfile(profileName);
    return volume;
}

Ref<AggregateFile> UltraRenderPipelineUtils::aggregatRendererFile() {
    if (!_aggregatRendererFile)
        _aggregatRendererFile = AggregateFileAssist::Load(std::string(rendererProfilesPath), {});
    return _aggregatRendererFile;
}

void UltraRenderPipelineUtils::SetState(bool on) {
    // Does nothing after `Destroy`, which empties the reference, or once the component itself has
    // been destroyed.
    if (_ultraRenderPipeline)
        _ultraRenderPipeline->setEnabled(on);
}

void UltraRenderPipelineUtils::SetGlobalUltraRPHDREnable(bool on) {
    RenderSettingManager::Instance()->globalHDREnable = on;
}

void UltraRenderPipelineUtils::SetGlobalUltraRPAAEnable(bool on) {
    RenderSettingManager::Instance()->globalAntialiasing =
        on ? Antialiasing::MutilSamplerAntialiasing4x : Antialiasing::None;
}

// Higher levels give a larger target: level 1 stores a shift of 4 - 1 = 3, an eighth of the size,
// and level 4 stores 0, the full size. Level 0 or below turns the effects off and still stores its
// shift. The subtraction is done in 64 bits, since for the least int the result, 2147483652, is
// above the largest int, 2147483647, which is stored instead.
void UltraRenderPipelineUtils::SetGlobalUltraRPDistortionLevel(int level) {
    RenderSettingManager& manager = *RenderSettingManager::Instance();
    manager.visualEffect = level > 0;
    // The effects shift their target's size right by this, so level 3 gives half size. A level near the least int
    // asks for more than an int holds, and gets the most.
    manager.distortionDownScaleFactor = int(std::min<int64_t>(4 - int64_t(level), std::numeric_limits<int>::max()));
}

void UltraRenderPipelineUtils::SetGlobalUltraRPRenderScale(float scale) {
    float& limit = RenderSettingManager::Instance()->globalMaxRenderScale;
    // A limit of 0 would shrink the whole picture to one pixel; an option that gives one is the script's mistake.
    if (!(scale > 0))
        return ZLogger::Error("The render scale limit {0} is not above 0; it stays {1}", scale, limit);
    // The limit can lower the scale but not raise it above full size: 0.75 is stored as it is, 1.5
    // is stored as 1.
    limit = std::min(scale, 1.0f);
}

void UltraRenderPipelineUtils::SetGlobalShadowMode(UltraShadowMode mode) {
    RenderSettingManager::Instance()->globalShadowMode = mode;
}

UltraShadowMode UltraRenderPipelineUtils::GetGlobalShadowMode() const {
    return RenderSettingManager::Instance()->globalShadowMode;
}

void UltraRenderPipelineUtils::SetGlobalUltraRendererState(const std::string& shortName, bool on) {
    // The names are unique, as the constructor checks, so the first match is the only one. An
    // unknown name raises an error instead of being passed over, which shows up a misspelt one at
    // the call.
    for (const auto& [name, type] : _ultraRendererSettingTypes)
        if (name == shortName)
            return RenderSettingManager::Instance()->SetRendererGlobalLimitState(*type, on);
    throw ArgumentError(Format("No scene pass has the settings {0}", shortName));
}

void UltraRenderPipelineUtils::AddUltraCameraData(const Ref<SceneObject>& cameraObject) {
    // A second data on the same camera would unbind it from the shared target when either leaves.
    if (cameraObject)
        cameraObject->GetOrAddComponent<UltraCameraData>();
}

void UltraRenderPipelineUtils::RemoveUltraCameraData(const Ref<SceneObject>& cameraObject) {
    if (!cameraObject)
        return;
    if (const Ref<UltraCameraData> data = cameraObject->GetComponent<UltraCameraData>())
        EngineObject::Destroy(data);
}

Ref<UltraRendererProfile> UltraRenderPipelineUtils::LoadUltraRendererProfile(const std::string& name) {
    const Ref<AggregateFile> file = aggregatRendererFile();
    const Ref<UltraRendererProfile> stored = As<UltraRendererProfile>(file->GetO(name));
    Ref<UltraRendererProfile> copy;
    if (stored) {
        copy = New<UltraRendererProfile>();
        copy->setName(stored->name());
        // Each line goes through a setting that the new profile must already have made. A setting
        // class added to the profile needs its own line here, or loaded profiles would silently
        // keep its defaults.
        CopySetting(*copy->shadowSetting, stored->shadowSetting);
        CopySetting(*copy->reflectionSetting, stored->reflectionSetting);
        CopySetting(*copy->fogSetting, stored->fogSetting);
        CopySetting(*copy->opaqueBlurSetting, stored->opaqueBlurSetting);
        CopySetting(*copy->drawOutlineSetting, stored->drawOutlineSetting);
        CopySetting(*copy->photoGraphySetting, stored->photoGraphySetting);
    } else {
        ZLogger::Error("{0}:加载失败", name);
    }
    // As with the post-effect profiles, the stored object is let go after the copying, whether or
    // not the load succeeded.
    file->ReleaseRes(name);
    return copy;
}

void UltraRenderPipelineUtils::UpdateShadowMap(bool update) {
    // The light is looked up by this exact object name at each call; when no such object is found,
    // nothing happens.
    const Ref<SceneObject> object = SceneObject::Find("ShadowLight");
    if (!object)
        return;
    const Ref<Light> light = object->GetComponent<Light>();
    // With `update` the light, null if the object has none, goes to the shadow pass. Without it
    // the light's own shadows are turned off and the pass is not told.
    if (update)
        ShadowRenderer::Instance()->CacheShadowMap(light);
    else if (light)
        light->shadows = LightShadows::None;
}

void UltraRenderPipelineUtils::ExtraDrawGameObjectRegister(const Ref<SceneObject>& object) {
    DrawOutlineRenderer::Instance()->OutlineRegister(object);
}

void UltraRenderPipelineUtils::ExtraDrawGameObjectDeregister(const Ref<SceneObject>& object) {
    DrawOutlineRenderer::Instance()->OutlineDeregister(object);
}

void UltraRenderPipelineUtils::PrepareWarFogInstanceDraw(const Ref<Transform>& transform) {
    FogRenderer::Instance()->PrepareWarFogInstanceDraw(transform);
}

void UltraRenderPipelineUtils::PrepareWarFogInstanceDraw(const std::vector<Ref<Transform>>& transforms) {
    FogRenderer::Instance()->PrepareWarFogInstanceDraw(transforms);
}

void UltraRenderPipelineUtils::ExcuteWarFogInstanceDraw(const Ref<SceneObject>& object) {
    // A null object or one without a `MeshFilter` does not end the call: the fog pass is then
    // called with a null mesh. Reading `sharedMesh` avoids making a copy of the mesh for this
    // object.
    const Ref<MeshFilter> filter = object ? object->GetComponent<MeshFilter>() : nullptr;
    FogRenderer::Instance()->ExcuteWarFogInstanceDraw(filter ? filter->sharedMesh : nullptr);
}

void UltraRenderPipelineUtils::SetCustomFogCameraPostion(float x, float y, float z, bool override) {
    // The fourth component carries the flag: 3, 5, 7 with `override` gives (3, 5, 7, 1). Without
    // it the position is still written, with 0 in last place.
    Shader::SetGlobalVector(LumoUniforms::_Lumo_CustomCameraPosition, {x, y, z, override ? 1.0f : 0.0f});
}

void UltraRenderPipelineUtils::AddFlareLayer(const Ref<Camera>& camera) {
    // Repeated calls leave a single layer on the camera's object, so one `RemoveFlareLayer` undoes
    // them all.
    if (camera)
        camera->sceneObject()->GetOrAddComponent<FlareLayer>();
}

void UltraRenderPipelineUtils::RemoveFlareLayer(const Ref<Camera>& camera) {
    if (!camera)
        return;
    if (const Ref<FlareLayer> layer = camera->sceneObject()->GetComponent<FlareLayer>())
        EngineObject::Destroy(layer);
}

void UltraRenderPipelineUtils::CreatLightTestVolume(const Ref<Transform>& root) {
    const Ref<SceneObject> object = MakeChild(root, "PipelineLightTestVolume-GO");
    // Stays at its defaults; only the render settings volume beside it is filled in.
    object->AddComponent<PostEffectVolume>();
    const Ref<RenderSettingsVolume> volume = object->AddComponent<RenderSettingsVolume>();
    volume->renderScaleMode = RenderScaleMode::StandarRenderScale;
    volume->hdr = true;
    volume->antialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    // Pipelines apply these names only while `useGlobalLimit` is on, as the constructor sets it
    // for its own.
    volume->cameraOverrideInRPNames = {"Main Camera"};
    volume->priority = 1;
}

void UltraRenderPipelineUtils::Destroy() {
    // Each field is emptied before its object is torn down, so a second call finds nothing left to
    // do. The pipeline is stopped and destroyed before the files are disposed of.
    if (const Ref<UltraRenderPipeline> pipeline = std::exchange(_ultraRenderPipeline, nullptr)) {
        pipeline->setEnabled(false);
        DestroyImmediate(pipeline);
    }
    if (const Ref<AggregateFile> file = std::exchange(_aggregatePostEffectFile, nullptr))
        file->Dispose();
    if (const Ref<AggregateFile> file = std::exchange(_aggregatRendererFile, nullptr))
        file->Dispose();
}

} // namespace Vesk
