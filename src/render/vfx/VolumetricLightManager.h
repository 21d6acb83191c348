#pragma once

#include "platform/scene/Component.h"
#include "render/vfx/VolumetricLightGeometry.h"

#include <unordered_set>

namespace Vesk {

/// One listed beam: shown while its record is enabled, with its objects made on its first shown frame.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightCom : public Object {
public:
    Ref<VolumetricLightData> data;
    bool active = false;
    /// Which shared instanced materials the beam draws with.
    uint32_t _instancedMaterialGroupID = 0;

    void Init(const Ref<VolumetricLightData>& record) { data = record; }
    virtual void OnEnable() { active = true; }
    PATCHABLE virtual void OnDisable();
    PATCHABLE virtual void OnDispose();
    PATCHABLE void OnDrawVolumetricLight(const Ref<SceneObject>& root, const Ref<VolumetricLightConfig>& config);

    NO_SCRIPT const Ref<VolumetricLightGeometry>& geometry() const { return _beamGeom; }

private:
    void Draw(const Ref<SceneObject>& root, const Ref<VolumetricLightConfig>& config);

    Ref<VolumetricLightGeometry> _beamGeom;
    int _disposals = 0;
    /// The record's count of validations that the objects were last made for.
    unsigned _validationsSeen = 0;
};

/// Keeps one beam per record of its profile and refreshes the shown ones every frame.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightManager final : public Component {
public:
    Ref<VolumetricLightConfig> volumetricLightConfig;
    Ref<VolumetricLightPorfile> volumetricLightPorfile;

    /// In the order in which the records joined.
    NO_SCRIPT const std::vector<std::pair<Ref<VolumetricLightData>, Ref<VolumetricLightCom>>>& contact() const {
        return _contact;
    }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void InitProfileAndComponents();
    void ProfileDataCheckObservers();
    void ExcuteVolumetricLightCom(const Ref<VolumetricLightConfig>& config);
    using RecordSet = std::unordered_set<const VolumetricLightData*>;
    /// Makes a beam for a record that `known` does not hold yet, and adds the record to it.
    void Add(const Ref<VolumetricLightData>& data, RecordSet& known);

    Ref<VolumetricLightDataList> _previousVolumetricLightDatas;
    /// The profile's count of changes that the beams were last matched to.
    unsigned _profileChangesSeen = 0;
    // Few beams to a scene: a list walked in order serves as the map.
    std::vector<std::pair<Ref<VolumetricLightData>, Ref<VolumetricLightCom>>> _contact;
    std::vector<Ref<VolumetricLightData>> _dataToRemoves;
};

} // namespace Vesk
