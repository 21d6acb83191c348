#pragma once

#include "platform/graphics/Camera.h"
#include "render/core/UltraRenderPipeline.h"
#include "render/post/PostEffectProfile.h"
#include "render/post/PostEffectVolume.h"
#include "resources/data/AggregateFile.h"

namespace Vesk {

/// The scripts' entry into the render pipeline: switches the pipeline component, sets the global limits of the quality
/// tiers from the player's graphics options, joins cameras to the pipeline, loads renderer and post-effect profiles
/// from their aggregate files, and reaches the shadow, fog and outline passes and the post-effect stack. Main thread
/// only.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") UltraRenderPipelineUtils final : public Object {
public:
    static constexpr std::string_view rendererProfilesPath =
        "Arbor/Data/UltraRendererProfileSettings/totalUltranRederersSettings";
    static constexpr std::string_view postEffectProfilesPath =
        "Arbor/Data/PostEffectProfileSettings/totalPostEffectSettings";

    /// Takes the pipeline on the object, adding one when there is none, with the global limits on and the post
    /// effects at full weight, and starts loading the profiles. Throws DataError when two settings classes share a
    /// short name.
    explicit UltraRenderPipelineUtils(const Ref<SceneObject>& pipelineObject);

    /// Opened again when read while empty.
    PROPERTY PATCHABLE Ref<AggregateFile> aggregatRendererFile();
    PROPERTY void setAggregatRendererFile(const Ref<AggregateFile>& file) { _aggregatRendererFile = file; }
    PROPERTY PATCHABLE Ref<AggregateFile> aggregatePostEffectFile();
    PROPERTY void setAggregatePostEffectFile(const Ref<AggregateFile>& file) { _aggregatePostEffectFile = file; }

    PATCHABLE void SetState(bool on);
    PATCHABLE void SetGlobalUltraRPHDREnable(bool on);
    /// 4x multisampling when on, none when off.
    PATCHABLE void SetGlobalUltraRPAAEnable(bool on);
    /// 0 switches distortion effects off; levels 1 to 3 shrink their target less and less.
    PATCHABLE void SetGlobalUltraRPDistortionLevel(int level);
    /// At most 1; a scale of 0 or less is refused, logged, and the limit stays. It applies in the light-weight
    /// render-scale mode only.
    PATCHABLE void SetGlobalUltraRPRenderScale(float scale);
    PATCHABLE void SetGlobalShadowMode(UltraShadowMode mode);
    PATCHABLE UltraShadowMode GetGlobalShadowMode() const;
    /// Allows or forbids one scene pass by its settings class's short name, such as "ShadowSetting". Throws
    /// ArgumentError for a name that no settings class has.
    PATCHABLE void SetGlobalUltraRendererState(const std::string& shortName, bool on);
    /// Allows or forbids one post effect by its settings class's short name, such as "Vignette". Throws ArgumentError
    /// for a name that no effect has.
    PATCHABLE void SetGlobalPostEffectSettingState(const std::string& shortName, bool on);

    /// Joins the camera on the object to the pipeline; one that has joined already keeps its camera data.
    PATCHABLE void AddUltraCameraData(const Ref<SceneObject>& cameraObject);
    PATCHABLE void RemoveUltraCameraData(const Ref<SceneObject>& cameraObject);

    /// A copy of the named profile; none, with the error "{name}:加载失败", when the file lacks it or is still loading.
    PATCHABLE Ref<UltraRendererProfile> LoadUltraRendererProfile(const std::string& name);
    /// A new profile with copies of the named profile's settings, in order; none, with the same error, when the file
    /// lacks it or is still loading.
    PATCHABLE Ref<PostEffectProfile> LoadPostEffectProfile(const std::string& name);
    /// A child "QuickPostEffectVolume-GO" with a volume that applies the named profile; without such a profile the
    /// volume has none and does nothing.
    PATCHABLE Ref<PostEffectVolume> QuickAddPostEffectVolume(const Ref<Transform>& root, bool isGlobal, float priority,
                                                             float weight, const std::string& profileName);

    /// With true, captures the shadow map of the scene's light "ShadowLight" once; with false, switches its shadows
    /// off. Nothing without such a light.
    PATCHABLE void UpdateShadowMap(bool update);
    PATCHABLE void ExtraDrawGameObjectRegister(const Ref<SceneObject>& object);
    PATCHABLE void ExtraDrawGameObjectDeregister(const Ref<SceneObject>& object);
    PATCHABLE void PrepareWarFogInstanceDraw(const Ref<Transform>& transform);
    PATCHABLE void PrepareWarFogInstanceDraw(const std::vector<Ref<Transform>>& transforms);
    /// Reveals the fog with the object's mesh at the queued places.
    PATCHABLE void ExcuteWarFogInstanceDraw(const Ref<SceneObject>& object);
    /// The fog shaders' camera position; `override` makes them use it.
    PATCHABLE void SetCustomFogCameraPostion(float x, float y, float z, bool override);
    PATCHABLE void AddFlareLayer(const Ref<Camera>& camera);
    PATCHABLE void RemoveFlareLayer(const Ref<Camera>& camera);
    /// A child "PipelineLightTestVolume-GO" with a post-effect volume of the defaults and a quality volume that asks
    /// for the standard size, HDR and 4x multisampling for the camera "Main Camera".
    PATCHABLE void CreatLightTestVolume(const Ref<Transform>& root);

    /// Takes the pipeline component away and lets go of the profile files.
    PATCHABLE void Destroy();

    NO_SCRIPT const Ref<UltraRenderPipeline>& pipeline() const { return _ultraRenderPipeline; }

private:
    /// Short name to settings class, in the order found.
    std::vector<std::pair<std::string, const Type*>> _ultraRendererSettingTypes;
    Ref<AggregateFile> _aggregatePostEffectFile;
    Ref<AggregateFile> _aggregatRendererFile;
    Ref<UltraRenderPipeline> _ultraRenderPipeline;
};

} // namespace Vesk
