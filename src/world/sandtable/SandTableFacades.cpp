/*
 * Puts a camera rig, a light and a terrain behind plain numbers that scripts can pass. Load
 * fetches components from scene objects and keeps references to them; later calls go straight to
 * those components, so a getter sees changes made elsewhere too. Position, rotation, offset and
 * colour are also copied into the helper on each write that reaches a component, and the getters
 * fall back on these copies once the component is gone. The other settings have no copy.
 */
#include "world/sandtable/SandTableFacades.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/physics/Terrain.h"

namespace Vesk {
namespace {

// Logs and reports in one step, so that Load can chain its checks with && and stop at the first
// thing missing.
bool Require(const RefBase& object, std::string_view complaint) {
    if (!object)
        ZLogger::Error(complaint);
    return static_cast<bool>(object);
}

// The object must already have passed Require, since it is dereferenced here. The field is
// assigned before the check, so a failed lookup leaves it null rather than holding the component
// of an earlier Load.
template <class T>
bool Take(Ref<T>& field, const Ref<SceneObject>& object, std::string_view complaint) {
    field = object->GetComponent<T>();
    return Require(field, complaint);
}

} // namespace

void SandTableLuaVirtualCameraHelper::Load(const Ref<SceneObject>& controlGo, const Ref<SceneObject>& cameraGo) {
    // The order matters: the camera and offset are taken before cameraGo is looked at, so without
    // cameraGo both still work and only the blender is not fetched. A failure earlier in the chain
    // logs one error and leaves the later fields as they were.
    if (Require(controlGo, " controlGo is null") && Take(_camera, controlGo, "VirtualCamera component is null") &&
        Take(_cameraOffset, controlGo, "CameraOffset component is null") && Require(cameraGo, "cameraGo is null"))
        Take(_blender, cameraGo, "CameraBlender component is null");
}

// Only the references go. The last written position, rotation and offset stay, and the getters
// keep answering with them.
void SandTableLuaVirtualCameraHelper::Unload() {
    _blender = nullptr;
    _camera = nullptr;
    _cameraOffset = nullptr;
}

void SandTableLuaVirtualCameraHelper::SetVirtualCameraPos(float x, float y, float z) {
    // The inner assignment records the value and its result is passed on, all under the check, so
    // a position given without a camera is not remembered either.
    if (_camera)
        _camera->transform()->setPosition(_position = {x, y, z});
}

Vector3 SandTableLuaVirtualCameraHelper::GetVirtualCameraPos() const {
    return _camera ? _camera->transform()->position() : _position;
}

void SandTableLuaVirtualCameraHelper::SetVirtualCameraRot(float x, float y, float z, float w) {
    if (_camera)
        _camera->transform()->setRotation(_rotation = {x, y, z, w});
}

Quaternion SandTableLuaVirtualCameraHelper::GetVirtualCameraRot() const {
    return _camera ? _camera->transform()->rotation() : _rotation;
}

void SandTableLuaVirtualCameraHelper::SetOffset(float x, float y, float z) {
    if (_cameraOffset)
        _cameraOffset->offset = _offset = {x, y, z};
}

Vector3 SandTableLuaVirtualCameraHelper::GetOffset() const {
    return _cameraOffset ? _cameraOffset->offset : _offset;
}

void SandTableLuaVirtualCameraHelper::SetFOV(float fov) {
    // No copy is kept, so after Unload GetFOV gives 0 whatever was set before.
    if (_camera)
        _camera->fieldOfView = fov;
}

float SandTableLuaVirtualCameraHelper::GetFOV() const {
    return _camera ? _camera->fieldOfView : 0;
}

void SandTableLuaVirtualCameraHelper::SetFarPlane(float distance) {
    if (_camera)
        _camera->farClipPlane = distance;
}

float SandTableLuaVirtualCameraHelper::GetFarPlane() const {
    return _camera ? _camera->farClipPlane : 0;
}

void SandTableLuaVirtualCameraHelper::SetPreviousStateIsValid(bool isValid) {
    if (_camera)
        _camera->isContinuous = isValid;
}

bool SandTableLuaVirtualCameraHelper::GetPreviousStateIsValid() const {
    return _camera && _camera->isContinuous;
}

void SandTableLuaVirtualCameraHelper::ManualUpdate() {
    if (_blender)
        _blender->UpdateNow();
}

void SandTableLuaVirtualCameraHelper::SetBlendTime(float seconds) {
    if (_blender)
        _blender->blendTime = seconds;
}

float SandTableLuaVirtualCameraHelper::GetBlendTime() const {
    return _blender ? _blender->blendTime : 0;
}

void SandTableLuaLightHelper::Load(const Ref<SceneObject>& go) {
    if (Require(go, " go is null"))
        Take(_light, go, "Light component is null");
}

void SandTableLuaLightHelper::SetColor(float r, float g, float b, float a) {
    if (_light)
        _light->color = _color = {r, g, b, a};
}

Color SandTableLuaLightHelper::GetColor() const {
    // Before any write reaches a light, the fallback is opaque white, the initial value of the
    // copy.
    return _light ? _light->color : _color;
}

void SandTableLuaLightHelper::SetIntensity(float s) {
    if (_light)
        _light->intensity = s;
}

float SandTableLuaLightHelper::GetIntensity() const {
    return _light ? _light->intensity : 0;
}

void SandTableLuaLightHelper::SetRot(float x, float y, float z, float w) {
    if (_light)
        _light->transform()->setRotation(_rotation = {x, y, z, w});
}

Quaternion SandTableLuaLightHelper::GetRot() const {
    return _light ? _light->transform()->rotation() : _rotation;
}

void SandTableLuaLightHelper::SetShadowType(int type) {
    // The range is checked before the cast, so -1 or 3 never becomes an enum value and the light
    // keeps its present shadows.
    if (_light && type >= 0 && type <= 2)
        _light->shadows = static_cast<LightShadows>(type);
}

int SandTableLuaLightHelper::GetShadowType() const {
    return _light ? static_cast<int>(_light->shadows) : 0;
}

void SandTableLuaTerrainHelper::Load(const Ref<SceneObject>& go) {
    if (Require(go, " go is null!"))
        Take(_terrain, go, "Terrain component not found!");
}

float SandTableLuaTerrainHelper::SampleHeight(float x, float y, float z) const {
    // A result of 0 can mean level with the terrain's origin or no terrain at all; the caller
    // cannot tell them apart.
    return _terrain ? _terrain->SampleHeight({x, y, z}) : 0;
}

} // namespace Vesk
