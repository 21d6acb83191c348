#include "render/vfx/VolumetricLightManager.h"

#include "render/vfx/VolumetricLightMaterialManager.h"

#include <algorithm>
#include <utility>

namespace Vesk {

void VolumetricLightCom::OnDisable() {
    active = false;
    if (_beamGeom)
        _beamGeom->setVisible(false);
}

void VolumetricLightCom::OnDispose() {
    ++_disposals;
    active = false;
    if (_beamGeom)
        _beamGeom->OnDestory();
    _beamGeom = nullptr;
}

void VolumetricLightCom::OnDrawVolumetricLight(const Ref<SceneObject>& root, const Ref<VolumetricLightConfig>& config) {
    const int disposals = _disposals;
    try {
        Draw(root, config);
    } catch (const std::exception&) {
        // A log listener may dispose of the beam while it refreshes, or destroy the objects it is making, which
        // leaves the rest of the refresh nothing to work on; the objects are made again on the next frame.
        if (_disposals == disposals && !(_beamGeom && _beamGeom->objectsDestroyed()))
            throw;
    }
}

void VolumetricLightCom::Draw(const Ref<SceneObject>& root, const Ref<VolumetricLightConfig>& config) {
    data->ClampProperties();
    // Asked for before any object is made, which a missing config would otherwise leave in the scene.
    const VolumetricLightConfig& shared = *config;
    // Something else may have destroyed the beam's objects; they are made again rather than failing every frame,
    // which would also leave the beams after this one undrawn.
    if (_beamGeom && !(_beamGeom->rootObject() && _beamGeom->meshRenderer() && _beamGeom->meshFilter())) {
        _beamGeom->OnDestory();
        _beamGeom = nullptr;
    }
    const bool made = !_beamGeom;
    if (made)
        _beamGeom = New<VolumetricLightGeometry>();
    // Held, since disposing of the beam in the middle drops the field.
    const Ref<VolumetricLightGeometry> geometry = _beamGeom;
    if (made || data->isDirty || data->validations() != _validationsSeen || !geometry->valid()) {
        if (made) {
            // Asked before the object is made, which a missing root would otherwise leave in the scene.
            const Ref<Transform>& parent = root->transform();
            const Ref<SceneObject> object = VolumetricLightUtil::NewAGameObejct("Geometry");
            object->transform()->SetParent(parent, false);
            geometry->Initialize(this, object);
        }
        geometry->config = config;
        geometry->RegenerateMesh();
        data->isDirty = false;
        _validationsSeen = data->validations();
    }
    geometry->setVisible(true);
    if (!geometry->valid())
        return;
    geometry->AjustGeometryLayer(shared.geometryOverrideLayer ? shared.geometryLayerID : root->layer());
    geometry->UpdateMaterialAndBounds(config);
    geometry->UpdateCameraRelatedProperties();
}

void VolumetricLightManager::Add(const Ref<VolumetricLightData>& data, RecordSet& known) {
    // A record listed twice keeps the one beam it already has. The records with a beam are looked up in a set, as a
    // walk of the list for each record of a profile of thousands takes a time that grows with their square.
    if (!data || !known.insert(data.get()).second)
        return;
    const Ref<VolumetricLightCom> beam = New<VolumetricLightCom>();
    beam->Init(data);
    _contact.emplace_back(data, beam);
}

void VolumetricLightManager::OnEnable() {
    _contact.clear();
    if (volumetricLightPorfile) {
        _previousVolumetricLightDatas = volumetricLightPorfile->volumetricLightDatas;
        InitProfileAndComponents();
    }
}

void VolumetricLightManager::OnDisable() {
    // Also when the profile was taken away since: the beams made for it would otherwise stay in the scene, shown.
    for (const auto& [data, beam] : std::exchange(_contact, {}))
        beam->OnDispose();
    _previousVolumetricLightDatas = nullptr;
    VolumetricLightNoise::Destroy();
    VolumetricLightGlobalMesh::Destroy();
}

void VolumetricLightManager::InitProfileAndComponents() {
    for (const auto& [data, beam] : _contact)
        beam->OnDispose();
    _contact.clear();
    RecordSet known;
    if (volumetricLightPorfile->volumetricLightDatas)
        for (const Ref<VolumetricLightData>& data : volumetricLightPorfile->volumetricLightDatas->items)
            Add(data, known);
    volumetricLightPorfile->needUpdate = false;
    _profileChangesSeen = volumetricLightPorfile->changes();
}

void VolumetricLightManager::Update() {
    // Held for the frame: a log listener may take the config away while a beam refreshes, and the beams after it are
    // still refreshed with the one that the frame began with.
    const Ref<VolumetricLightConfig> config = volumetricLightConfig;
    if (!volumetricLightPorfile || !config)
        return;
    ProfileDataCheckObservers();
    ExcuteVolumetricLightCom(config);
}

void VolumetricLightManager::ProfileDataCheckObservers() {
    VolumetricLightPorfile& profile = *volumetricLightPorfile;
    if (profile.volumetricLightDatas != _previousVolumetricLightDatas) {
        _previousVolumetricLightDatas = profile.volumetricLightDatas;
        InitProfileAndComponents();
    }
    // Another manager of the same profile may have cleared the flag already.
    if (!profile.needUpdate && profile.changes() == _profileChangesSeen)
        return;
    profile.needUpdate = false;
    _profileChangesSeen = profile.changes();
    RecordSet known;
    for (const auto& [data, beam] : _contact)
        known.insert(data.get());
    RecordSet listed;
    if (profile.volumetricLightDatas)
        for (const Ref<VolumetricLightData>& data : profile.volumetricLightDatas->items) {
            listed.insert(data.get());
            Add(data, known);
        }
    RecordSet removed;
    for (const auto& [data, beam] : _contact)
        if (!listed.contains(data.get())) {
            _dataToRemoves.push_back(data);
            removed.insert(data.get());
        }
    // Held, since a beam's disposal may change the map.
    for (const auto& [data, beam] : std::vector(_contact))
        if (removed.contains(data.get()))
            beam->OnDispose();
    std::erase_if(_contact, [&](const auto& entry) { return removed.contains(entry.first.get()); });
    _dataToRemoves.clear();
}

void VolumetricLightManager::ExcuteVolumetricLightCom(const Ref<VolumetricLightConfig>& config) {
    const Ref<SceneObject> root = sceneObject();
    // A log listener may disable the manager or change its beams during a refresh, so the walk goes by index and
    // holds the beam it is at.
    for (size_t i = 0; i < _contact.size(); ++i) {
        const auto [data, beam] = _contact[i];
        if (data->enabled() && !beam->active) {
            beam->OnEnable();
            if (!data->enabled())
                beam->OnDisable();
        } else if (!data->enabled() && beam->active) {
            beam->OnDisable();
        }
        if (beam->active)
            beam->OnDrawVolumetricLight(root, config);
    }
}

} // namespace Vesk
