/*
 * Derives each rectangle and its local position from the parent's rectangle and the stored
 * anchors, pivot, anchored position and size delta. Setters change a stored value and then call
 * `Place`, which computes the result and passes a changed rectangle on to the children. A local
 * position set from outside goes the other way: the anchored position is worked out from it.
 */
#include "platform/canvas/RectTransform.h"

namespace Vesk {
namespace {

RectTransform* RectOf(const SceneObject* object) {
    return object ? dynamic_cast<RectTransform*>(object->transform().get()) : nullptr;
}

} // namespace

RectTransform& RectTransform::Ensure(SceneObject& object) {
    RectTransform* existing = RectOf(&object);
    return existing ? *existing : *object.AddComponent<RectTransform>();
}

void RectTransform::setAnchoredPosition3D(Vector3 position) {
    // Sets z, which `Place` then keeps, as it takes only x and y from the anchors.
    Transform::setLocalPosition(position);
    setAnchoredPosition(Vector2(position));
}

void RectTransform::setLocalPosition(Vector3 position) {
    _anchoredPosition = Vector2(position) - AnchorPoint();
    // The first call comes when this replaces a plain transform, whose children had no rectangle to follow.
    if (!_isPlaced)
        Place();
    Transform::setLocalPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // If the anchors span 100 of the parent's width, a size of 150 is stored as a delta of 50.
    const Rect area = AnchorArea();
    setSizeDelta(axis == Axis::Horizontal ? Vector2(size - area.width, _sizeDelta.y)
                                          : Vector2(_sizeDelta.x, size - area.height));
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    return {TransformPoint({_rect.x, _rect.y, 0}), TransformPoint({_rect.x, _rect.yMax(), 0}),
            TransformPoint({_rect.xMax(), _rect.yMax(), 0}), TransformPoint({_rect.xMax(), _rect.y, 0})};
}

void RectTransform::OnFieldsLoaded() {
    Transform::OnFieldsLoaded();
    Place();
}

void RectTransform::OnReparented(bool worldPositionStays) {
    if (worldPositionStays) {
        _anchoredPosition = Vector2(localPosition()) - AnchorPoint();
        // `_rect` still has the size from before the move, until `Place` computes it anew; the
        // delta is chosen so that the same size comes out under the new parent.
        _sizeDelta = _rect.size() - AnchorArea().size();
    }
    Place();
}

void RectTransform::Change(Vector2& field, Vector2 value) {
    EnsureAlive();
    field = value;
    Place();
}

void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    // Stored without a `Place` of its own, since the setter below runs one for both values.
    // Offsets of 10 and -10 with pivot 0.5 give a delta of -20 and a position of 10 - 10 = 0.
    _sizeDelta = max - min;
    setAnchoredPosition(min + Vector2::Scale(_sizeDelta, _pivot));
}

Rect RectTransform::AnchorArea() const {
    const RectTransform* parent = RectOf(owner().parentObject());
    const Rect outer = parent ? parent->_rect : Rect();
    return {outer.min() + Vector2::Scale(outer.size(), _anchorMin),
            Vector2::Scale(outer.size(), _anchorMax - _anchorMin)};
}

Vector2 RectTransform::AnchorPoint() const {
    const Rect area = AnchorArea();
    return area.min() + Vector2::Scale(area.size(), _pivot);
}

void RectTransform::Place() {
    const Vector2 position = AnchorPoint() + _anchoredPosition;
    if (const Vector3 old = localPosition(); old.x != position.x || old.y != position.y)
        Transform::setLocalPosition(position.WithZ(old.z));

    const Vector2 size = AnchorArea().size() + _sizeDelta;
    const Rect rect(-Vector2::Scale(size, _pivot), size);
    // The first placement reaches the children even when the rectangle equals its initial value,
    // as they may not have been placed against it yet.
    const bool wasPlaced = std::exchange(_isPlaced, true);
    // Children depend on this rectangle's size and pivot, not on where it lies, so a mere move
    // ends here.
    if (std::exchange(_rect, rect) == rect && wasPlaced)
        return;
    for (const Ref<SceneObject>& child : owner().children())
        if (RectTransform* childRect = RectOf(child.get()))
            childRect->Place();
}

} // namespace Vesk
