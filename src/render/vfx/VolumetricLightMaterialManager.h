#pragma once

#include "platform/graphics/Material.h"
#include "platform/graphics/MaterialPropertyBlock.h"
#include "platform/graphics/Texture3D.h"
#include "render/vfx/VolumetricLightData.h"

#include <array>
#include <unordered_map>

namespace Vesk {

/// The property ids that the beam shader reads.
struct VolumetricLightUniforms {
    int coneSlopeCosSin = Shader::PropertyToID("_ConeSlopeCosSin");
    int coneRadius = Shader::PropertyToID("_ConeRadius");
    int coneApexOffsetZ = Shader::PropertyToID("_ConeApexOffsetZ");
    int colorFlat = Shader::PropertyToID("_ColorFlat");
    int alphaInside = Shader::PropertyToID("_AlphaInside");
    int alphaOutside = Shader::PropertyToID("_AlphaOutside");
    int attenuationLerpLinearQuad = Shader::PropertyToID("_AttenuationLerpLinearQuad");
    int distanceFadeStart = Shader::PropertyToID("_DistanceFadeStart");
    int distanceFadeEnd = Shader::PropertyToID("_DistanceFadeEnd");
    int distanceCamClipping = Shader::PropertyToID("_DistanceCamClipping");
    int fresnelPow = Shader::PropertyToID("_FresnelPow");
    int glareBehind = Shader::PropertyToID("_GlareBehind");
    int glareFrontal = Shader::PropertyToID("_GlareFrontal");
    int drawCap = Shader::PropertyToID("_DrawCap");
    int stencil = Shader::PropertyToID("_Stencil");
    int noiseLocal = Shader::PropertyToID("_NoiseLocal");
    int noiseParam = Shader::PropertyToID("_NoiseParam");
    int cameraParams = Shader::PropertyToID("_CameraParams");
    int blendSrcFactor = Shader::PropertyToID("_BlendSrcFactor");
    int blendDstFactor = Shader::PropertyToID("_BlendDstFactor");
    int zTestMode = Shader::PropertyToID("_ZTestMode");
    int stencilMode = Shader::PropertyToID("_StencilMode");
    int noiseTex3D = Shader::PropertyToID("_VL_NoiseTex3D");
    int noiseGlobal = Shader::PropertyToID("_VL_NoiseGlobal");

    static const VolumetricLightUniforms& Get() {
        static const VolumetricLightUniforms uniforms;
        return uniforms;
    }
};

/// Materials of the beams: one per beam, or with instancing one per fixed-function state, shared for the process.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightMaterialManager {
public:
    NO_SCRIPT static constexpr const char* kBeamShaderName = "Q5/VolumerticLights/VolumetricLightBeam";
    static constexpr int _staticPropertiesCount = 24;
    /// Blend factor and compare function codes by BlendingMode, ZTestMode and StencilMode.
    static constexpr std::array<int, 3> blendingModeSrcFactor{1, 4, 5};
    static constexpr std::array<int, 3> blendingModeDstFactor{1, 1, 10};
    static constexpr std::array<int, 2> zTestCompare{4, 8};
    static constexpr std::array<int, 2> stencilCompare{5, 8};
    static constexpr std::array<bool, 3> blendingModeAlphaAsBlack{true, true, false};

    struct MaterialsGroup {
        std::array<Ref<Material>, _staticPropertiesCount> materials;
    };

    PATCHABLE PROPERTY static Ref<Shader> beamShader();
    /// Logs "Invalid Volumetric Light Beam Shader" and gives none without a shader.
    PATCHABLE static Ref<Material> NewMaterialPersistent(const Ref<Shader>& shader, bool gpuInstanced);
    PATCHABLE static Ref<Material> NewMaterialTransient(bool gpuInstanced, const Ref<VolumetricLightConfig>& config);
    /// With an id outside the group the failed assertion is logged and there is no material.
    PATCHABLE static Ref<Material> GetInstancedMaterial(uint32_t groupId, int materialId,
                                                        const Ref<VolumetricLightConfig>& config);

    PATCHABLE NO_SCRIPT static const Ref<MaterialPropertyBlock>& volumeticMaterialPropertyBlock();

private:
    static inline Ref<Shader> _beamShader;
    static inline std::unordered_map<uint32_t, MaterialsGroup> _materialsGroupTable{1};
};

/// The volume of noise that beams with noise sample, loaded once from raw bytes.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightNoise {
public:
    static constexpr int k_curHideFlags = 61;
    static constexpr int k_curMinShaderLevel = 35;
    NO_SCRIPT static constexpr const char* isNotSupportedString =
        "3D Noise requires higher shader capabilities (Shader Model 3.5 / OpenGL ES 3.0), which are not available on "
        "the current platform: graphicsShaderLevel (current/required) = {0} / {1}";

    /// Decided once, from the setting "graphics.shaderLevel".
    PATCHABLE PROPERTY static bool isSupport();
    PROPERTY static bool isProperlyLoaded() { return bool(_noiseTexture); }
    PATCHABLE static void LoadIfNeeded(const Ref<VolumetricLightConfig>& config);
    PATCHABLE static void Destroy();
    /// None, with the reason logged, unless the asset holds exactly size cubed bytes.
    PATCHABLE static Ref<Texture3D> LoadTexture3D(const Ref<TextAsset>& asset, int size);

    NO_SCRIPT static const Ref<Texture3D>& noiseTexture() { return _noiseTexture; }
    /// Decides support again on next use.
    NO_SCRIPT static void ForgetSupport() { _isSupportedChecked = false; }

private:
    static inline bool _isSupportedChecked = false;
    static inline bool _isSupported = false;
    static inline Ref<Texture3D> _noiseTexture;
};

} // namespace Vesk
