#pragma once

#include "platform/graphics/Shader.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/object/List.h"
#include "platform/object/Object.h"
#include "platform/scene/Asset.h"

#include <limits>
#include <string>
#include <vector>

namespace Vesk {

class Shader;
class TextAsset;

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") ColorMode { Flat, Gradient };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") MeshType { Shared, Custom };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") AttenuationEquation { Linear, Quadratic, Blend };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") BlendingMode { Additive, SoftAdditive, TraditionalTransparency, Count };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") ZTestMode { LessEqual, Always, Count };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") StencilMode { Greater, Always, Count };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") NoiseMode { Disabled, WorldSpace, LocalSpace };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") RenderingMode { MultiPass, SinglePass, GPUInstancing };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") Noise3D { Off, On, Count };

/// The defaults and limits of the light beams.
struct SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightConst {
    static constexpr bool proceduralObjectsVisibleInEditor = true;
    /// Not saved, not editable, never unloaded as unused; 61 also hides them from the hierarchy.
    static constexpr int proceduralObjectsHideFlags = proceduralObjectsVisibleInEditor ? 60 : 61;
    static constexpr Color flatColor{1, 1, 1, 1};
    static constexpr Vector3 kNoiseVelocityDefault{0.07f, 0.18f, 0.05f};
    static constexpr float kIntensityDefault = 1;
    static constexpr float kIntensityMin = 0;
    static constexpr float kIntensityMax = 8;
    static constexpr float kSpotAngleDefault = 35;
    static constexpr float kSpotAngleMin = 0.1f;
    static constexpr float kSpotAngleMax = 179.9f;
    static constexpr float kConeRadiusStart = 0.1f;
    static constexpr int kGeomSidesDefault = 18;
    static constexpr int kGeomSidesMin = 3;
    static constexpr int kGeomSidesMax = 256;
    static constexpr int kGeomSegmentsDefault = 5;
    static constexpr int kGeomSegmentsMin = 0;
    static constexpr int kGeomSegmentsMax = 64;
    static constexpr bool kGeomCap = false;
    static constexpr AttenuationEquation kAttenuationEquationDefault = AttenuationEquation::Quadratic;
    static constexpr float kAttenuationCustomBlending = 0.5f;
    static constexpr float kFallOffStart = 0;
    static constexpr float kFallOffEnd = 3;
    static constexpr float kFallOffDistancesMinThreshold = 0.01f;
    static constexpr float kCameraClippingDistance = 0.5f;
    static constexpr float kFresnelPowMaxValue = 10;
    static constexpr float kFresnelPow = 8;
    static constexpr float kGlareFrontal = 0.5f;
    static constexpr float kGlareBehind = 0.5f;
    static constexpr NoiseMode kNoiseModeDefault = NoiseMode::Disabled;
    static constexpr float kNoiseIntensityMin = 0;
    static constexpr float kNoiseIntensityMax = 1;
    static constexpr float kNoiseIntensityDefault = 0.5f;
    static constexpr float kNoiseScaleMin = 0.01f;
    static constexpr float kNoiseScaleMax = 2;
    static constexpr float kNoiseScaleDefault = 0.5f;
    static constexpr BlendingMode kBlendingModeDefault = BlendingMode::Additive;
    static constexpr ZTestMode kZTestModeDefault = ZTestMode::LessEqual;
    static constexpr StencilMode kStencilModeDefault = StencilMode::Greater;
    static constexpr ColorMode kcolorModeDefault = ColorMode::Flat;
    static constexpr MeshType kGeomMeshType = MeshType::Shared;
    static constexpr bool kConfigCameraOrthographic = false;
    static constexpr bool kConfigGeometryOverrideLayerDefault = true;
    static constexpr int kConfigGeometryLayerIDDefault = 1;
    NO_SCRIPT static constexpr const char* kConfigGeometryTagDefault = "Untagged";
    NO_SCRIPT static constexpr const char* kConfigVolumetricCameraTagDefault = "MainCamera";
    static constexpr int kConfigGeometryRenderQueueDefault = RenderQueue::Transparent;
    static constexpr RenderingMode kConfigGeometryRenderingModeDefault = RenderingMode::SinglePass;
    static constexpr int kConfigNoise3DSizeDefault = 64;
    static constexpr int kConfigSharedMeshSides = 24;
    static constexpr int kConfigSharedMeshSegments = 5;
};

/// The end radius of a cone of this length and full angle in degrees.
float ComputeConeRadiusEnd(float fallOffEnd, float spotAngle);

/// What a beam looks like, in the order in which profiles store it.
struct SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightSettings {
    using Const = VolumetricLightConst;

    Vector3 postion;
    Quaternion rotation;
    Color color = Const::flatColor;
    ColorMode colorMode = Const::kcolorModeDefault;
    bool intensityModeAdvanced = false;
    float intensityInside = Const::kIntensityDefault;
    float intensityOutside = Const::kIntensityDefault;
    BlendingMode blendingMode = Const::kBlendingModeDefault;
    ZTestMode zTestMode = Const::kZTestModeDefault;
    int stencilValue = 2;
    StencilMode stencilMode = Const::kStencilModeDefault;
    float fresnelPow = Const::kFresnelPow;
    float glareFrontal = Const::kGlareFrontal;
    float glareBehind = Const::kGlareBehind;
    float spotAngle = Const::kSpotAngleDefault;
    float innerSpotAngle = Const::kSpotAngleDefault * 0.75f;
    float coneRadiusStart = Const::kConeRadiusStart;
    MeshType geomMeshType = Const::kGeomMeshType;
    int geomCustomSides = Const::kGeomSidesDefault;
    int geomCustomSegments = Const::kGeomSegmentsDefault;
    bool geomCap = Const::kGeomCap;
    bool fallOffEndFromLight = true;
    float fallOffStart = Const::kFallOffStart;
    float fallOffEnd = Const::kFallOffEnd;
    AttenuationEquation attenuationEquation = Const::kAttenuationEquationDefault;
    float attenuationCustomBlending = Const::kAttenuationCustomBlending;
    NoiseMode noiseMode = Const::kNoiseModeDefault;
    float noiseIntensity = Const::kNoiseIntensityDefault;
    bool noiseScaleUseGlobal = true;
    float noiseScaleLocal = Const::kNoiseScaleDefault;
    bool noiseVelocityUseGlobal = true;
    Vector3 noiseVelocityLocal = Const::kNoiseVelocityDefault;
    float cameraClippingDistance = Const::kCameraClippingDistance;
    int sortingLayerID = 0;
    int sortingOrder = 0;

    float coneRadiusEnd() const { return ComputeConeRadiusEnd(fallOffEnd, spotAngle); }
    /// The full angle in degrees between the cone's sides.
    PATCHABLE float coneAngle() const;
    PATCHABLE float coneVolume() const;
    /// How far behind the start the sides meet; the largest float for a cylinder.
    PATCHABLE float coneApexOffsetZ() const;
    PATCHABLE std::string sortingLayerName() const;
    PATCHABLE float attenuationLerpLinearQuad() const;
    /// Also false when the device cannot sample 3D noise.
    PATCHABLE bool isNoiseEnabled() const;

    /// Brings every value into its range, in an order where each limit is already clamped.
    PATCHABLE void ClampProperties();
};

class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightDataBase : public Record {
public:
    PROPERTY bool enabled() const { return _enabled; }
    /// Switching on also validates, so the beam is rebuilt.
    PATCHABLE PROPERTY void setEnabled(bool enabled);

    virtual void Reset() = 0;
    virtual void OnValidate() {}

protected:
    VolumetricLightDataBase() = default;

private:
    STORED bool _enabled = false;
};

/// One beam of a profile. Managers know it by identity, so it is shared, never copied.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightData final : public VolumetricLightDataBase {
public:
    using Settings = VolumetricLightSettings;

    /// The beam's mesh is made again on its next frame.
    bool isDirty = false;

    PROPERTY const Settings& volumetricLightSettings() const { return _settings; }
    PROPERTY void setVolumetricLightSettings(const Settings& settings) { _settings = settings; }
    NO_SCRIPT Settings& settings() { return _settings; }

    PATCHABLE void Reset() override;
    void OnValidate() override {
        isDirty = true;
        ++_validations;
    }
    void ClampProperties() { _settings.ClampProperties(); }
    /// Counts the validations, so that every beam made from the record sees each one, although the first beam to
    /// be rebuilt clears `isDirty`.
    NO_SCRIPT unsigned validations() const { return _validations; }

private:
    STORED Settings _settings;
    unsigned _validations = 0;
};

using VolumetricLightDataList = List<Ref<VolumetricLightData>>;

/// The beams of a scene.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightPorfile final : public Asset {
public:
    /// Replacing the list object, rather than changing it, makes a manager rebuild every beam.
    Ref<VolumetricLightDataList> volumetricLightDatas = New<VolumetricLightDataList>();
    bool isDirty = true;
    bool needUpdate = false;

    PROPERTY bool enable() const { return volumetricLightDatas && !volumetricLightDatas->items.empty(); }
    PATCHABLE void AddVolumetricLight(const Ref<VolumetricLightData>& data);
    PATCHABLE void RemoveVolumetricLight(int index);
    PATCHABLE void RemoveVolumetricLight(const Ref<VolumetricLightData>& data);
    void Init() { needUpdate = false; }
    /// Counts the additions and removals, so that every manager of the profile applies each one, although the first
    /// manager to apply it clears `needUpdate`.
    NO_SCRIPT unsigned changes() const { return _changes; }

private:
    unsigned _changes = 0;
};

/// The settings that every beam of a manager shares.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightConfig final : public Asset {
public:
    using Const = VolumetricLightConst;
    NO_SCRIPT static constexpr const char* kNoise3DName = "Noise3D_64x64x64";

    bool geometryOverrideLayer = Const::kConfigGeometryOverrideLayerDefault;
    int geometryLayerID = Const::kConfigGeometryLayerIDDefault;
    std::string geometryTag = Const::kConfigGeometryTagDefault;
    int geometryRenderQueue = Const::kConfigGeometryRenderQueueDefault;
    int sharedMeshSides = Const::kConfigSharedMeshSides;
    int sharedMeshSegments = Const::kConfigSharedMeshSegments;
    float globalNoiseScale = Const::kNoiseScaleDefault;
    Vector3 globalNoiseVelocity = Const::kNoiseVelocityDefault;
    STORED RenderingMode _renderingMode = Const::kConfigGeometryRenderingModeDefault;
    /// Not read by the beams.
    std::string volumetricCameraTag = Const::kConfigVolumetricCameraTagDefault;
    bool cameraOrthographic = Const::kConfigCameraOrthographic;
    /// Exactly `noise3DSize` cubed bytes, x fastest.
    Ref<TextAsset> noise3DData;
    int noise3DSize = Const::kConfigNoise3DSizeDefault;

    PROPERTY Vector4 globalNoiseParam() const {
        return {globalNoiseVelocity.x, globalNoiseVelocity.y, globalNoiseVelocity.z, globalNoiseScale};
    }
    PROPERTY RenderingMode renderingMode() const { return _renderingMode; }
    PROPERTY void setRenderingMode(RenderingMode mode) { _renderingMode = mode; }
    PROPERTY RenderingMode actualRenderingMode() const { return _renderingMode; }
    PROPERTY bool useSinglePassShader() const { return _renderingMode != RenderingMode::MultiPass; }
    /// Looked up until found, then kept.
    PATCHABLE PROPERTY Ref<Shader> beamShader();

    /// Puts back the geometry, shared mesh, global noise and mode defaults; the rest stays.
    PATCHABLE void Reset();
    void ResetInternalData() {}

private:
    Ref<Shader> _beamShader;
};

} // namespace Vesk
