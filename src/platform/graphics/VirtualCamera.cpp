/*
 * Chooses one of the enabled virtual cameras and moves the blender's object to its view. Virtual
 * cameras enter and leave a shared list as they are enabled and disabled, and live picks from it.
 * UpdateNow notices a change of camera by instance id and eases from the last view applied to the
 * new one.
 */
#include "platform/graphics/VirtualCamera.h"

#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {
namespace {

// The list holds plain pointers, so OnDisable has to take each camera out again.
std::vector<VirtualCamera*>& EnabledCameras() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}

} // namespace

Ref<VirtualCamera> VirtualCamera::live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : EnabledCameras())
        if (!best || camera->priority >= best->priority)
            best = camera;
    return best;
}

void VirtualCamera::OnEnable() {
    EnabledCameras().push_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase(EnabledCameras(), this);
}

void CameraBlender::UpdateNow() {
    const Ref<VirtualCamera> source = VirtualCamera::live();
    // With no live camera, the last view stays.
    if (!source)
        return;
    if (source->GetInstanceID() != _sourceId) {
        // The first camera is shown at once. Later blends start from the view on show, so a change
        // in mid-blend does not jump.
        _blendDuration = _sourceId == 0 ? 0 : blendTime;
        _blendStart = _shown;
        _blendStartTime = Time::time();
        _sourceId = source->GetInstanceID();
    }
    // This reads the flag and sets it again in one step. It follows the change of camera so that a
    // cut overrides the blend just begun.
    if (!std::exchange(source->isContinuous, true))
        _blendDuration = 0;

    const float t = _blendDuration > 0 ? (Time::time() - _blendStartTime) / _blendDuration : 1;
    // The curve starts and ends gently: t = 0.25 gives 0.0625 * 2.5 = 0.156. The target is read
    // afresh, so a moving camera is followed during the blend.
    Apply(t < 1 ? Blend(_blendStart, ViewOf(*source), t * t * (3 - 2 * t)) : ViewOf(*source));
}

CameraBlender::View CameraBlender::ViewOf(const VirtualCamera& source) {
    const Transform& pose = *source.transform();
    const Ref<CameraOffset> shift = source.GetComponent<CameraOffset>();
    const Vector3 offset = shift && shift->enabled() ? pose.TransformDirection(shift->offset) : Vector3::zero();
    return {pose.position() + offset, pose.rotation(), source.fieldOfView, source.nearClipPlane, source.farClipPlane};
}

CameraBlender::View CameraBlender::Blend(const View& from, const View& to, float t) {
    return {Vector3::Lerp(from.position, to.position, t), Quaternion::Slerp(from.rotation, to.rotation, t),
            Mathf::Lerp(from.fieldOfView, to.fieldOfView, t), Mathf::Lerp(from.nearClipPlane, to.nearClipPlane, t),
            Mathf::Lerp(from.farClipPlane, to.farClipPlane, t)};
}

void CameraBlender::Apply(const View& view) {
    // Kept as the start of the next blend, even where the object has no Camera.
    _shown = view;
    transform()->setPosition(view.position);
    transform()->setRotation(view.rotation);
    if (const Ref<Camera> camera = GetComponent<Camera>()) {
        camera->fieldOfView = view.fieldOfView;
        camera->nearClipPlane = view.nearClipPlane;
        camera->farClipPlane = view.farClipPlane;
    }
}

} // namespace Vesk
