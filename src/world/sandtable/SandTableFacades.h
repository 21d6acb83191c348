#pragma once

#include "platform/math/Color.h"
#include "platform/scene/SceneObject.h"

// Scripts' access to the objects of the sand table. `Load` logs what is missing. Without its component a setter does
// nothing, and a getter gives what was last written or 0.

namespace Vesk {

class CameraBlender;
class CameraOffset;
class Light;
class Terrain;
class VirtualCamera;

class SCRIPT_CLASS("Vesk.Game.Escape") SandTableLuaVirtualCameraHelper final : public Object {
public:
    PROPERTY static Ref<SandTableLuaVirtualCameraHelper> Instance() {
        return SharedInstance<SandTableLuaVirtualCameraHelper>();
    }

    /// Takes the virtual camera and its offset from the first object, and the blender from the second.
    void Load(const Ref<SceneObject>& controlGo, const Ref<SceneObject>& cameraGo);
    void Unload();

    void SetVirtualCameraPos(float x, float y, float z);
    Vector3 GetVirtualCameraPos() const;
    void SetVirtualCameraRot(float x, float y, float z, float w);
    Quaternion GetVirtualCameraRot() const;
    void SetOffset(float x, float y, float z);
    Vector3 GetOffset() const;
    float GetZoom() const { return GetOffset().z; }

    void SetFOV(float fov);
    float GetFOV() const;
    void SetFarPlane(float distance);
    float GetFarPlane() const;
    void SetPreviousStateIsValid(bool isValid);
    bool GetPreviousStateIsValid() const;

    /// Moves the rendering camera now.
    void ManualUpdate();
    void SetBlendTime(float seconds);
    float GetBlendTime() const;

private:
    Ref<CameraBlender> _blender;
    Ref<VirtualCamera> _camera;
    Ref<CameraOffset> _cameraOffset;
    Vector3 _position;
    Vector3 _offset;
    Quaternion _rotation;
};

class SCRIPT_CLASS("Vesk.Game.Escape") SandTableLuaLightHelper final : public Object {
public:
    PROPERTY static Ref<SandTableLuaLightHelper> Instance() { return SharedInstance<SandTableLuaLightHelper>(); }

    void Load(const Ref<SceneObject>& go);
    void Unload() { _light = nullptr; }

    void SetColor(float r, float g, float b, float a);
    Color GetColor() const;
    void SetIntensity(float s);
    float GetIntensity() const;
    void SetRot(float x, float y, float z, float w);
    Quaternion GetRot() const;
    /// 0 none, 1 hard, 2 soft. Another value changes nothing.
    void SetShadowType(int type);
    int GetShadowType() const;

private:
    Ref<Light> _light;
    Color _color{1, 1, 1, 1};
    Quaternion _rotation;
};

class SCRIPT_CLASS("Vesk.Game.Escape") SandTableLuaTerrainHelper final : public Object {
public:
    PROPERTY static Ref<SandTableLuaTerrainHelper> Instance() { return SharedInstance<SandTableLuaTerrainHelper>(); }

    void Load(const Ref<SceneObject>& go);
    void Unload() { _terrain = nullptr; }

    /// At a world position, above the terrain's own origin.
    float SampleHeight(float x, float y, float z) const;

private:
    Ref<Terrain> _terrain;
};

} // namespace Vesk
