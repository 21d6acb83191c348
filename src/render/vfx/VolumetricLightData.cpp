/*
 * Derives a beam's cone shape from its settings, keeps those settings in range, and marks records
 * and profiles as changed. The geometry is computed on demand from the length, spot angle and
 * start radius, so no derived value can go stale. Edits to a beam record end in `OnValidate`, and
 * edits to a profile's list raise its flags and its change count, which is how managers learn that
 * there is something to rebuild.
 */
#include "render/vfx/VolumetricLightData.h"

#include "core/scene/ShaderUtils.h"
#include "platform/assets/TextAsset.h"
#include "platform/math/Mathf.h"
#include "platform/object/Format.h"
#include "render/vfx/VolumetricLightGeometry.h"
#include "render/vfx/VolumetricLightMaterialManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vesk {

// Half the full angle spans one side of the axis: 35 degrees over a length of 3 gives tan(17.5°) *
// 3, about 0.946.
float ComputeConeRadiusEnd(float fallOffEnd, float spotAngle) {
    return std::tan(spotAngle * Mathf::Deg2Rad * 0.5f) * fallOffEnd;
}

// Differs from `spotAngle`, which is measured from a point, as soon as the start has a radius:
// with a length of 3, an end radius of 0.946 and a start radius of 0.1, the sides open by about
// 31.5 degrees, not 35.
float VolumetricLightSettings::coneAngle() const {
    return std::atan2(coneRadiusEnd() - coneRadiusStart, fallOffEnd) * Mathf::Rad2Deg * 2;
}

// The volume of a truncated cone; with equal radii the bracket becomes three times the squared
// radius, which is a cylinder.
float VolumetricLightSettings::coneVolume() const {
    const float end = coneRadiusEnd();
    const float start = coneRadiusStart;
    return fallOffEnd * (Mathf::PI / 3) * (end * end + start * start + start * end);
}

// Follows from similar triangles: radii of 0.1 and 0.946 give a ratio of about 0.106, so over a
// length of 3 the sides meet about 0.355 behind the start. A start radius of 0 gives 0, and a
// ratio of 1 would divide by zero.
float VolumetricLightSettings::coneApexOffsetZ() const {
    const float ratio = coneRadiusStart / coneRadiusEnd();
    return ratio == 1 ? std::numeric_limits<float>::max() : fallOffEnd * ratio / (1 - ratio);
}

std::string VolumetricLightSettings::sortingLayerName() const {
    return VolumetricLightUtil::SortingLayerName(sortingLayerID).value_or("");
}

// The weight between the two falloff curves, 0 for purely linear and 1 for purely quadratic; the
// custom value counts only for `Blend`.
float VolumetricLightSettings::attenuationLerpLinearQuad() const {
    switch (attenuationEquation) {
    case AttenuationEquation::Linear:
        return 0;
    case AttenuationEquation::Quadratic:
        return 1;
    default:
        return attenuationCustomBlending;
    }
}

bool VolumetricLightSettings::isNoiseEnabled() const {
    return noiseMode != NoiseMode::Disabled && noiseIntensity > 0 && VolumetricLightNoise::isSupport();
}

void VolumetricLightSettings::ClampProperties() {
    // No comparison holds for a value that is not a number, so no clamp would catch it: it takes the field's value on
    // creation first. So does an infinity where the range has no upper end, which would reach the shader as it is.
    const VolumetricLightSettings made;
    // For ranges with two finite ends: an infinity passes through here and the clamp brings it to
    // the nearer end.
    const auto known = [](float value, float fallback) { return std::isnan(value) ? fallback : value; };
    // Negative infinity may pass, since the lower limit applied afterwards catches it.
    const auto ended = [](float value, float fallback) {
        return std::isnan(value) || value == std::numeric_limits<float>::infinity() ? fallback : value;
    };
    intensityInside =
        Mathf::Clamp(known(intensityInside, made.intensityInside), Const::kIntensityMin, Const::kIntensityMax);
    intensityOutside =
        Mathf::Clamp(known(intensityOutside, made.intensityOutside), Const::kIntensityMin, Const::kIntensityMax);
    attenuationCustomBlending = Mathf::Clamp01(known(attenuationCustomBlending, made.attenuationCustomBlending));
    cameraClippingDistance = std::max(ended(cameraClippingDistance, made.cameraClippingDistance), 0.0f);
    fallOffEnd = std::max(ended(fallOffEnd, made.fallOffEnd), Const::kFallOffDistancesMinThreshold);
    // Needs the final `fallOffEnd`, and leaves at least the threshold between the two: an end of 3
    // allows a start up to 2.99, and the smallest end, 0.01, allows only 0.
    fallOffStart =
        Mathf::Clamp(known(fallOffStart, made.fallOffStart), 0.0f, fallOffEnd - Const::kFallOffDistancesMinThreshold);
    spotAngle = Mathf::Clamp(known(spotAngle, made.spotAngle), Const::kSpotAngleMin, Const::kSpotAngleMax);
    coneRadiusStart = std::max(ended(coneRadiusStart, made.coneRadiusStart), 0.0f);
    geomCustomSides = Mathf::Clamp(geomCustomSides, Const::kGeomSidesMin, Const::kGeomSidesMax);
    geomCustomSegments = Mathf::Clamp(geomCustomSegments, Const::kGeomSegmentsMin, Const::kGeomSegmentsMax);
    noiseIntensity =
        Mathf::Clamp(known(noiseIntensity, made.noiseIntensity), Const::kNoiseIntensityMin, Const::kNoiseIntensityMax);
    // Comes after `spotAngle`, its upper limit: when the outer angle shrinks to 20, an inner angle
    // of 26.25 becomes 20.
    innerSpotAngle = Mathf::Clamp(known(innerSpotAngle, made.innerSpotAngle), Const::kSpotAngleMin, spotAngle);
}

void VolumetricLightDataBase::setEnabled(bool enabled) {
    // Stored before validating, so an override of `OnValidate` already sees the new state.
    _enabled = enabled;
    if (enabled)
        OnValidate();
}

// The enabled state lives in the base class and is left as it was.
void VolumetricLightData::Reset() {
    _settings = Settings();
    OnValidate();
}

namespace {

/// Scripts may take a profile's list away.
VolumetricLightDataList& ListOf(const VolumetricLightPorfile& profile) {
    if (!profile.volumetricLightDatas)
        throw MissingObjectError("The beam profile has no list of beams");
    return *profile.volumetricLightDatas;
}

} // namespace

void VolumetricLightPorfile::AddVolumetricLight(const Ref<VolumetricLightData>& data) {
    // `ListOf` throws before anything is marked, so a failed call leaves the flags and the count
    // alone.
    ListOf(*this).items.push_back(data);
    isDirty = needUpdate = true;
    ++_changes;
}

void VolumetricLightPorfile::RemoveVolumetricLight(int index) {
    auto& items = ListOf(*this).items;
    // The signed size keeps a negative index from being converted to a huge unsigned one in the
    // comparison.
    if (index < 0 || index >= std::ssize(items))
        throw ArgumentError(Format("No beam {0} in a profile of {1}", index, items.size()));
    items.erase(items.begin() + index);
    isDirty = needUpdate = true;
    ++_changes;
}

void VolumetricLightPorfile::RemoveVolumetricLight(const Ref<VolumetricLightData>& data) {
    // Takes out every entry that refers to this record, and the profile is marked as changed even
    // if there was none.
    std::erase(ListOf(*this).items, data);
    isDirty = needUpdate = true;
    ++_changes;
}

Ref<Shader> VolumetricLightConfig::beamShader() {
    if (!_beamShader)
        _beamShader = ShaderUtils::Find(VolumetricLightMaterialManager::kBeamShaderName);
    return _beamShader;
}

void VolumetricLightConfig::Reset() {
    geometryOverrideLayer = Const::kConfigGeometryOverrideLayerDefault;
    geometryLayerID = Const::kConfigGeometryLayerIDDefault;
    geometryTag = Const::kConfigGeometryTagDefault;
    geometryRenderQueue = Const::kConfigGeometryRenderQueueDefault;
    sharedMeshSides = Const::kConfigSharedMeshSides;
    sharedMeshSegments = Const::kConfigSharedMeshSegments;
    globalNoiseScale = Const::kNoiseScaleDefault;
    globalNoiseVelocity = Const::kNoiseVelocityDefault;
    _renderingMode = Const::kConfigGeometryRenderingModeDefault;
}

} // namespace Vesk
