/*
 * Picks the materials that light beams are drawn with and writes the beams' settings into them.
 * UpdateMaterialAndBounds drives a refresh: ApplyMaterial puts a material on the renderer, then
 * the SetMaterial calls write the values between BeginMaterialChange and EndMaterialChange. With
 * GPU instancing, beams of equal render state share a material from a static table and keep their
 * own values in a property block; otherwise a geometry has a material of its own and the values go
 * straight into it. The noise volume is loaded on demand and published through shader globals.
 */
#include "render/vfx/VolumetricLightMaterialManager.h"

#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/assets/TextAsset.h"
#include "platform/device/Settings.h"
#include "platform/math/Mathf.h"
#include "render/vfx/SimpleEffects.h"
#include "render/vfx/VolumetricLightGeometry.h"
#include "render/vfx/VolumetricLightManager.h"

#include <cmath>

namespace Vesk {

Ref<Shader> VolumetricLightMaterialManager::beamShader() {
    // A search that finds nothing is not remembered, so the next call searches again.
    if (!_beamShader)
        _beamShader = ShaderUtils::Find(kBeamShaderName);
    return _beamShader;
}

const Ref<MaterialPropertyBlock>& VolumetricLightMaterialManager::volumeticMaterialPropertyBlock() {
    static const Ref<MaterialPropertyBlock> block = New<MaterialPropertyBlock>();
    return block;
}

Ref<Material> VolumetricLightMaterialManager::NewMaterialPersistent(const Ref<Shader>& shader, bool gpuInstanced) {
    if (!shader) {
        ZLogger::Error("Invalid Volumetric Light Beam Shader");
        return nullptr;
    }
    Ref<Material> material = New<Material>(shader);
    BatchingHelper::SetMaterialProperties(material, gpuInstanced);
    return material;
}

Ref<Material> VolumetricLightMaterialManager::NewMaterialTransient(bool gpuInstanced,
                                                                   const Ref<VolumetricLightConfig>& config) {
    Ref<Material> material = NewMaterialPersistent(beamShader(), gpuInstanced);
    // The queue is set at creation: a material kept by GetInstancedMaterial keeps the queue of the
    // config it was made with, even when a later call passes another config.
    if (material)
        material->setRenderQueue(config->geometryRenderQueue);
    return material;
}

Ref<Material> VolumetricLightMaterialManager::GetInstancedMaterial(uint32_t groupId, int materialId,
                                                                   const Ref<VolumetricLightConfig>& config) {
    MaterialsGroup& group = _materialsGroupTable[groupId];
    const bool inRange = materialId >= 0 && materialId < _staticPropertiesCount;
    ZLogger::Assert(inRange, "materialId < _staticPropertiesCount");
    if (!inRange)
        return nullptr;
    // A reference, so that the new material below lands in the table. If none can be made the slot
    // stays empty, and the next call tries again.
    Ref<Material>& slot = group.materials[size_t(materialId)];
    // A material whose shader went, as when the shaders are loaded again, is made anew with the shader found now.
    if (!slot || !slot->shader) {
        if (slot)
            DestroyImmediate(slot);
        slot = NewMaterialTransient(true, config);
    }
    return slot;
}

bool VolumetricLightNoise::isSupport() {
    // The answer is kept, so the warning does not come with each refresh. Without the setting the
    // level is 45, which meets the 35 needed; a setting of 30 would log 30 / 35 and leave the
    // noise unloaded.
    if (!_isSupportedChecked) {
        const int level = int(Settings::GetInteger("graphics.shaderLevel", 45));
        _isSupported = level >= k_curMinShaderLevel;
        if (!_isSupported)
            ZLogger::Warning(isNotSupportedString, level, k_curMinShaderLevel);
        _isSupportedChecked = true;
    }
    return _isSupported;
}

void VolumetricLightNoise::LoadIfNeeded(const Ref<VolumetricLightConfig>& config) {
    if (!isSupport())
        return;
    // After a failed load the texture is still empty, so the next call tries again.
    if (!isProperlyLoaded()) {
        _noiseTexture = LoadTexture3D(config->noise3DData, config->noise3DSize);
        if (_noiseTexture)
            _noiseTexture->setName(VolumetricLightConfig::kNoise3DName);
    }
    const VolumetricLightUniforms& ids = VolumetricLightUniforms::Get();
    // Published on every call, not just after loading, so that changed noise parameters in the
    // config reach the shader.
    Shader::SetGlobalTexture(ids.noiseTex3D, _noiseTexture);
    Shader::SetGlobalVector(ids.noiseGlobal, config->globalNoiseParam());
}

void VolumetricLightNoise::Destroy() {
    if (_isSupported && _noiseTexture)
        DestroyImmediate(_noiseTexture);
    _noiseTexture = nullptr;
}

Ref<Texture3D> VolumetricLightNoise::LoadTexture3D(const Ref<TextAsset>& asset, int size) {
    if (!asset) {
        ZLogger::Error("Fail to open Noise 3D Data");
        return nullptr;
    }
    Bytes bytes = asset->bytes();
    ZLogger::Assert(!bytes.empty(), "noise bytes != null");
    // In 64 bits, since the cube of an edge above 1290 leaves 32; one above 2097151 leaves 64 as well, and no file
    // holds that many bytes.
    constexpr int LargestEdge = 2097151;
    const int64_t edge = size;
    // An edge of 64 wants 262144 bytes. An edge out of range wants -1, which no byte count equals,
    // so that a size of 0 with an empty asset is refused too.
    const int64_t wanted = size < 1 || size > LargestEdge ? -1 : edge * edge * edge;
    if (std::ssize(bytes) != wanted) {
        ZLogger::Error("Noise 3D Data file has not the proper size {0}x{0}x{0}", size);
        return nullptr;
    }
    return New<Texture3D>(size, size, size, std::move(bytes));
}

} // namespace Vesk

// The geometry's material side: the material routing and the values of every refresh.
namespace Vesk {

namespace {

template <size_t N>
bool InTable(int mode) {
    return mode >= 0 && mode < int(N);
}

} // namespace

bool VolumetricLightGeometry::ApplyMaterial() {
    using Manager = VolumetricLightMaterialManager;
    const VolumetricLightSettings& beam = settings();
    const bool noise = beam.isNoiseEnabled();
    const int blending = int(beam.blendingMode);
    const int zTest = int(beam.zTestMode);
    const int stencil = int(beam.stencilMode);
    // Checked here and not left to GetInstancedMaterial: a zTest of 2 with all else 0 would give
    // id 4, a valid slot that belongs to noise alone.
    const bool modesKnown = InTable<Manager::blendingModeSrcFactor.size()>(blending) &&
                            InTable<Manager::zTestCompare.size()>(zTest) &&
                            InTable<Manager::stencilCompare.size()>(stencil);
    ZLogger::Assert(modesKnown, "blendingMode, zTestMode and stencilMode in range");

    Ref<Material> material;
    if (!modesKnown) {
    } else if (config->renderingMode() == RenderingMode::GPUInstancing) {
        // One id for each combination: stencil adds 0 or 1, zTest 0 or 2, noise 0 or 4, blending
        // 0, 8 or 16. Blending 2 with noise, zTest 1 and stencil 0 gives 0 + 2 + 4 + 16 = 22. The
        // largest, 23, just fits _staticPropertiesCount, so a new mode value needs new factors and
        // a larger count.
        const int id = stencil + 2 * zTest + 4 * (noise ? 1 : 0) + 8 * blending;
        material = Manager::GetInstancedMaterial(_master->_instancedMaterialGroupID, id, config);
    } else {
        if (!_customMaterial || !_customMaterial->shader) {
            if (_customMaterial)
                DestroyImmediate(_customMaterial);
            _customMaterial = Manager::NewMaterialTransient(false, config);
        }
        material = _customMaterial;
    }

    if (material) {
        const VolumetricLightUniforms& ids = VolumetricLightUniforms::Get();
        // Beams that share an instanced material write the same values here, since each one
        // follows from a part of the id. A value that may differ between them belongs in the
        // property block.
        VolumetricLightUtil::SetKeywordEnabled(material, "VL_ALPHA_AS_BLACK",
                                               Manager::blendingModeAlphaAsBlack[size_t(blending)]);
        material->SetInt(ids.blendSrcFactor, Manager::blendingModeSrcFactor[size_t(blending)]);
        material->SetInt(ids.blendDstFactor, Manager::blendingModeDstFactor[size_t(blending)]);
        material->SetInt(ids.zTestMode, Manager::zTestCompare[size_t(zTest)]);
        material->SetInt(ids.stencilMode, Manager::stencilCompare[size_t(stencil)]);
        VolumetricLightUtil::SetKeywordEnabled(material, "VL_NOISE_3D", noise);
    }
    _meshRenderer->setSharedMaterial(material);
    return material != nullptr;
}

// Fills the one block that all beams share with this renderer's present values, so that it does
// not start from those of the last beam. The setters then change it and EndMaterialChange hands it
// back, so the changes of two beams must not overlap.
void VolumetricLightGeometry::BeginMaterialChange() {
    if (config->renderingMode() == RenderingMode::GPUInstancing)
        _meshRenderer->GetPropertyBlock(VolumetricLightMaterialManager::volumeticMaterialPropertyBlock());
}

void VolumetricLightGeometry::EndMaterialChange() {
    if (config->renderingMode() == RenderingMode::GPUInstancing)
        _meshRenderer->SetPropertyBlock(VolumetricLightMaterialManager::volumeticMaterialPropertyBlock());
}

// Under instancing the value waits in the shared block until EndMaterialChange; otherwise it goes
// into the beam's own material at once.
void VolumetricLightGeometry::SetMaterialFloat(int id, float value) {
    if (config->renderingMode() == RenderingMode::GPUInstancing)
        VolumetricLightMaterialManager::volumeticMaterialPropertyBlock()->SetFloat(id, value);
    else if (_customMaterial)
        _customMaterial->SetFloat(id, value);
}

void VolumetricLightGeometry::SetMaterialVector(int id, Vector4 value) {
    if (config->renderingMode() == RenderingMode::GPUInstancing)
        VolumetricLightMaterialManager::volumeticMaterialPropertyBlock()->SetVector(id, value);
    else if (_customMaterial)
        _customMaterial->SetVector(id, value);
}

void VolumetricLightGeometry::SetMaterialColor(int id, Color value) {
    if (config->renderingMode() == RenderingMode::GPUInstancing)
        VolumetricLightMaterialManager::volumeticMaterialPropertyBlock()->SetColor(id, value);
    else if (_customMaterial)
        _customMaterial->SetColor(id, value);
}

void VolumetricLightGeometry::UpdateMaterialAndBounds(const Ref<VolumetricLightConfig>& newConfig) {
    config = newConfig;
    _hasMaterial = ApplyMaterial();
    if (!_hasMaterial)
        return;
    const VolumetricLightUniforms& ids = VolumetricLightUniforms::Get();
    const VolumetricLightSettings& beam = settings();
    BeginMaterialChange();
    // Half of the full angle, in radians: a cone of 60 degrees gives a cosine of about 0.866 and a
    // sine of 0.5.
    const float half = beam.coneAngle() * Mathf::Deg2Rad * 0.5f;
    SetMaterialVector(ids.coneSlopeCosSin, {std::cos(half), std::sin(half), 0, 0});
    SetMaterialVector(ids.coneRadius,
                      {std::max(beam.coneRadiusStart, k_minRadius), std::max(beam.coneRadiusEnd(), k_minRadius), 0, 0});
    const float apex = beam.coneApexOffsetZ();
    // Keeps the offset's sign while holding its size to at least k_minApexOffset, so that a tiny
    // negative offset becomes -k_minApexOffset.
    SetMaterialFloat(ids.coneApexOffsetZ, Mathf::Sign(apex) * std::max(std::abs(apex), k_minApexOffset));
    if (beam.colorMode == ColorMode::Flat)
        SetMaterialColor(ids.colorFlat, beam.color);
    SetMaterialFloat(ids.stencil, float(beam.stencilValue));
    SetMaterialFloat(ids.alphaInside, beam.intensityInside);
    SetMaterialFloat(ids.alphaOutside, beam.intensityOutside);
    SetMaterialFloat(ids.attenuationLerpLinearQuad, beam.attenuationLerpLinearQuad());
    SetMaterialFloat(ids.distanceFadeStart, beam.fallOffStart);
    SetMaterialFloat(ids.distanceFadeEnd, beam.fallOffEnd);
    SetMaterialFloat(ids.distanceCamClipping, beam.cameraClippingDistance);
    SetMaterialFloat(ids.fresnelPow, std::max(0.001f, beam.fresnelPow));
    SetMaterialFloat(ids.glareBehind, beam.glareBehind);
    SetMaterialFloat(ids.glareFrontal, beam.glareFrontal);
    SetMaterialFloat(ids.drawCap, beam.geomCap ? 1 : 0);
    if (beam.isNoiseEnabled()) {
        VolumetricLightNoise::LoadIfNeeded(config);
        const Vector3 velocity = beam.noiseVelocityLocal;
        SetMaterialVector(ids.noiseLocal, {velocity.x, velocity.y, velocity.z, beam.noiseScaleLocal});
        // An intensity of 0.5 with global velocity, local scale and world space gives (0.5, 1, 0,
        // 0).
        SetMaterialVector(ids.noiseParam, {beam.noiseIntensity, beam.noiseVelocityUseGlobal ? 1.0f : 0.0f,
                                           beam.noiseScaleUseGlobal ? 1.0f : 0.0f,
                                           beam.noiseMode == NoiseMode::WorldSpace ? 0.0f : 1.0f});
    }
    ComputeLocalMatrix();
    EndMaterialChange();
}

} // namespace Vesk
