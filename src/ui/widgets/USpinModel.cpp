/*
 * Turns a model as the pointer drags and tells the click listeners about taps. Both pointer
 * handlers run the EventTrigger base first, holding a reference to the view meanwhile. SetTarget
 * picks the transform that drags turn and can place a camera facing it.
 */
#include "ui/widgets/USpinModel.h"

#include "platform/object/Console.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

void USpinModel::SetClickIgnoreThreshold(int x, int y) {
    clickIgnore_x = x;
    clickIgnore_y = y;
}

// A move of exactly the threshold is still a tap: with 3, going 3 to the right clicks and 4 does
// not.
bool USpinModel::IgnoreClick(Vector2 position, Vector2 pressPosition) const {
    return position.x - pressPosition.x > static_cast<float>(clickIgnore_x) ||
           position.y - pressPosition.y > static_cast<float>(clickIgnore_y);
}

void USpinModel::OnPointerClick(const Ref<PointerEvent>& event) {
    // An entry may destroy the view; a tap on it is still the player's tap. Each listener hears it: one that raises
    // is logged.
    const Ref self(this);
    EventTrigger::OnPointerClick(event);
    if (!IgnoreClick(event->position, event->pressPosition) && !event->dragging)
        onClick.ForEach([](const Action& listener) { Guarded(listener); });
}

void USpinModel::OnDrag(const Ref<PointerEvent>& event) {
    const Ref self(this);
    EventTrigger::OnDrag(event);
    // With no target the view's own transform is turned, so the view must then have outlived the
    // entries.
    if (!target && !self)
        return;
    const Ref<Transform> turned = target ? target : transform();
    // At speed 1 a delta of 10 gives -5 degrees. Multiplying from the left keeps the axis the
    // parent's vertical, even for a tilted model.
    turned->setLocalRotation(Quaternion::AngleAxis(event->delta.x * -0.5f * speed, Vector3::up()) *
                             turned->localRotation());
}

void USpinModel::SetTarget(const Ref<Transform>& newTarget, const Ref<Camera>& camera) {
    target = newTarget;
    if (!camera || !target)
        return;
    watchCamera = camera;
    // Must be set before rotateCam, which centres its circle here.
    cameraTrans = camera->transform()->position();
    // Height is left out of the radius: an offset of (3, 5, 4) gives 5.
    const Vector3 offset = target->position() - cameraTrans;
    radius = Vector2(offset.x, offset.z).magnitude();
    historyAngle = 3.14f;
    target->setLocalEulerAngles({0, 180, 0});
    rotateCam(radius, 3.14f, camera->transform(), target);
}

void USpinModel::rotateCam(float circleRadius, float angle, const Ref<Transform>& camera,
                           const Ref<Transform>& lookedAt) {
    if (!camera || !lookedAt)
        return;
    camera->setPosition(cameraTrans + Vector3(std::sin(angle) * circleRadius, 0, std::cos(angle) * circleRadius));
    camera->LookAt(lookedAt->position());
    // Raised after LookAt, so the rotation aimed from the lower position is kept.
    camera->setPosition(camera->position() + Vector3(0, 1, 0));
}

} // namespace Vesk
