#pragma once

#include "platform/canvas/EventTrigger.h"
#include "platform/graphics/Camera.h"

namespace Vesk {

/// Turns a model shown in the UI about its vertical axis as the pointer drags across it, and reports taps that did
/// not move right or up by more than the thresholds. A layout's trigger entries on it run before its own handling.
class SCRIPT_CLASS("Brenn.Plugins.UI") USpinModel final : public EventTrigger {
public:
    void SetClickIgnoreThreshold(int x, int y);
    /// Only moves to the right or upwards count: scripts rely on a slip to the left still being a tap.
    bool IgnoreClick(Vector2 position, Vector2 pressPosition) const;
    /// With a camera, also puts the camera on a circle around the target, looking at it.
    void SetTarget(const Ref<Transform>& target, const Ref<Camera>& camera);
    /// Places the camera at `angle` radians on the circle of `radius` around where it stood, looking at `target`,
    /// and one unit higher.
    void rotateCam(float radius, float angle, const Ref<Transform>& camera, const Ref<Transform>& target);

    Ref<Transform> target;
    Ref<Camera> watchCamera;
    float historyAngle = 0;
    float speed = 1;
    Ref<Transform> mTrans;
    Vector3 cameraTrans;
    float radius = 0;
    Multicast<void()> onClick;

    NO_SCRIPT void Start() override { mTrans = transform(); }
    NO_SCRIPT void OnPointerClick(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override;

private:
    // Stored, so that a layout can give the thresholds and a copy keeps those that a script set.
    STORED int clickIgnore_x = 3;
    STORED int clickIgnore_y = 3;
};

} // namespace Vesk
