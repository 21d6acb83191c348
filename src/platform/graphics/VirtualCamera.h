#pragma once

#include "platform/scene/Transform.h"

namespace Vesk {

/// A pose and a lens that draw nothing. A CameraBlender takes them over while this is the enabled one of the highest
/// priority, or the last to be enabled of several.
class SCRIPT_CLASS("Stage") VirtualCamera final : public Component {
public:
    VirtualCamera() { SkipFrameCalls(); }

    int priority = 10;
    float fieldOfView = 40;
    float nearClipPlane = 0.1f;
    float farClipPlane = 5000;
    /// Clear it after a jump: the blender then cuts to this camera, and sets it again.
    TRANSIENT bool isContinuous = true;

    /// The one that has its turn, or none.
    PROPERTY static Ref<VirtualCamera> live();

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Shifts the view of the virtual camera on its object, along that camera's own axes.
class SCRIPT_CLASS("Stage") CameraOffset final : public Component {
public:
    CameraOffset() { SkipFrameCalls(); }

    Vector3 offset;
};

/// Gives the camera on its object the view of the live virtual camera in each `LateUpdate`, and eases from one to the
/// next.
class SCRIPT_CLASS("Stage") CameraBlender final : public Component {
public:
    /// In seconds of game time.
    float blendTime = 2;

    /// Places the camera without waiting for the frame to get there.
    void UpdateNow();

private:
    struct View {
        Vector3 position;
        Quaternion rotation;
        float fieldOfView = 0;
        float nearClipPlane = 0;
        float farClipPlane = 0;
    };

    static View ViewOf(const VirtualCamera& source);
    static View Blend(const View& from, const View& to, float t);

    void LateUpdate() override { UpdateNow(); }
    void Apply(const View& view);

    /// An instance id; 0 before the first.
    int _sourceId = 0;
    View _shown;
    View _blendStart;
    float _blendStartTime = 0;
    float _blendDuration = 0;
};

} // namespace Vesk
