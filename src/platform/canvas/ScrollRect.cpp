/*
 * Places the content directly while a pointer drags it, and lets it coast or spring back frame by
 * frame afterwards. The drag handlers set the position from the pointer, while LateUpdate moves
 * the content when no drag runs and derives the velocity of one that does. Both measure the
 * content in the viewport's space and ask OffsetFor for the way back inside the edges. LateUpdate
 * ends with ReportIfMoved, which overwrites the previous position, so whatever compares against
 * that must run first.
 */
#include "platform/canvas/ScrollRect.h"

#include "platform/canvas/RectGeometry.h"
#include "platform/device/Time.h"
#include "platform/math/SmoothDamp.h"

namespace Vesk {
namespace {

float& On(Vector2& vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}

float On(const Vector2& vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}

} // namespace

RectTransform& ScrollRect::View() const {
    return viewport ? *viewport : *rectTransform();
}

ScrollRect::Box ScrollRect::ContentBounds() const {
    if (!content)
        return {};
    const RectTransform& view = View();
    Box box{Vector2(std::numeric_limits<float>::max(), std::numeric_limits<float>::max()),
            Vector2(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest())};
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector2 local(view.InverseTransformPoint(corner));
        box.min = {std::min(box.min.x, local.x), std::min(box.min.y, local.y)};
        box.max = {std::max(box.max.x, local.x), std::max(box.max.y, local.y)};
    }
    const Vector2 viewSize = view.rect().size();
    for (int axis = 0; axis < 2; ++axis) {
        const float missing = On(viewSize, axis) - On(box.size(), axis);
        if (missing <= 0)
            continue;
        // In a view 100 high, content 40 high lacks 60. A pivot of 1 puts all 60 below it, so the
        // content's own top stays the box's top; 0.5 puts 30 on each side.
        const float pivot = On(content->pivot(), axis);
        On(box.min, axis) -= missing * pivot;
        On(box.max, axis) += missing * (1 - pivot);
    }
    return box;
}

// Content from 0 to 300 in a view from 0 to 100, moved by 20, starts at 20 and gets an offset of
// -20. A locked axis gets 0.
Vector2 ScrollRect::OffsetFor(const Box& bounds, Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    const Rect view = View().rect();
    for (int axis = 0; axis < 2; ++axis) {
        if (!Moves(axis))
            continue;
        const float min = On(bounds.min, axis) + On(delta, axis), max = On(bounds.max, axis) + On(delta, axis);
        const float viewMin = On(view.min(), axis), viewMax = On(view.max(), axis);
        // Horizontally the content rests against the left edge; vertically against the top one.
        if (axis == 0)
            On(offset, axis) = min > viewMin ? viewMin - min : max < viewMax ? viewMax - max : 0;
        else
            On(offset, axis) = max < viewMax ? viewMax - max : min > viewMin ? viewMin - min : 0;
    }
    return offset;
}

float ScrollRect::NormalizedOn(int axis) const {
    const Box bounds = ContentBounds();
    const Rect view = View().rect();
    // Content of 300 in a view of 100 hides 200; starting 50 before the view, it is at 50 / 200 =
    // 0.25. With nothing hidden there is nothing to divide by, and the answer is one end or the
    // other.
    const float hidden = On(bounds.size(), axis) - On(view.size(), axis);
    if (hidden <= 0)
        return On(view.min(), axis) > On(bounds.min, axis) ? 1.0f : 0.0f;
    return (On(view.min(), axis) - On(bounds.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float position) {
    if (!content)
        return;
    const Box bounds = ContentBounds();
    const Rect view = View().rect();
    const float hidden = On(bounds.size(), axis) - On(view.size(), axis);
    // The inverse of NormalizedOn. The shift is measured in the viewport's space but added to the
    // anchored position, so both must share scale and axes.
    const float wantedMin = On(view.min(), axis) - position * hidden;
    Vector2 at = content->anchoredPosition();
    On(at, axis) += wantedMin - On(bounds.min, axis);
    SetContentPosition(at);
    _velocity = {};
    ReportIfMoved();
}

Vector2 ScrollRect::normalizedPosition() const {
    return {NormalizedOn(0), NormalizedOn(1)};
}

void ScrollRect::setNormalizedPosition(Vector2 position) {
    // Each axis reports on its own, so listeners can be called twice, first with the new x and the
    // old y.
    SetNormalizedOn(0, position.x);
    SetNormalizedOn(1, position.y);
}

void ScrollRect::SetContentPosition(Vector2 position) {
    const Vector2 now = content->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    if (position != now)
        content->setAnchoredPosition(position);
}

float ScrollRect::RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0)
        return 0;
    // Pulling 100 past the edge of a view 100 long gives (1 - 1 / 1.55) * 100, about 35. The
    // result stays below the view's length however far the pull goes.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretch);
}

// The first pointer owns the drag until it ends; others are ignored. A pointer that cannot be
// mapped into the view changes nothing, so coasting goes on.
void ScrollRect::OnBeginDrag(const Ref<PointerEvent>& event) {
    if (!isActiveAndEnabled() || !content || _isDragging)
        return;
    if (!RectGeometry::ScreenToLocal(&View(), event->position, event->pressHit.camera, _pointerStart))
        return;
    _contentStart = content->anchoredPosition();
    _velocity = {};
    _isDragging = true;
    _dragPointer = event->pointerId;
}

void ScrollRect::OnDrag(const Ref<PointerEvent>& event) {
    if (!_isDragging || event->pointerId != _dragPointer || !content || !isActiveAndEnabled())
        return;
    Vector2 pointer;
    if (!RectGeometry::ScreenToLocal(&View(), event->position, event->pressHit.camera, pointer))
        return;
    // Measured from the start of the drag, not from the last event, so the resistance at an edge
    // does not pile up.
    Vector2 position = _contentStart + (pointer - _pointerStart);
    // Where the content would lie, and how far that is past the edges.
    const Vector2 offset = OffsetFor(ContentBounds(), position - content->anchoredPosition());
    // Goes back to the edge first; Elastic then lets part of the pull through. At 100 past a view
    // of 100 the offset is -100, and subtracting RubberDelta's -35 leaves the content 35 past the
    // edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Vector2 viewSize = View().rect().size();
        for (int axis = 0; axis < 2; ++axis)
            if (On(offset, axis) != 0)
                On(position, axis) -= RubberDelta(On(offset, axis), On(viewSize, axis));
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const Ref<PointerEvent>& event) {
    if (event->pointerId == _dragPointer)
        _isDragging = false;
}

void ScrollRect::OnDisable() {
    _isDragging = false;
    _velocity = {};
}

void ScrollRect::LateUpdate() {
    if (!content)
        return;
    const float deltaTime = Time::unscaledDeltaTime();
    const Box bounds = ContentBounds();
    const Vector2 offset = OffsetFor(bounds, {});
    if (!_isDragging && (offset != Vector2() || _velocity != Vector2()) && deltaTime > 0) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = On(_velocity, axis);
            if (movementType == MovementType::Elastic && On(offset, axis) != 0) {
                On(position, axis) =
                    SmoothDamp(On(position, axis), On(position, axis) + On(offset, axis), speed, elasticity, deltaTime);
            } else if (inertia) {
                // The power makes the slowdown independent of the frame rate: at 0.135, two half
                // seconds keep about 0.37 each, together 0.135. The decay only approaches zero, so
                // speeds under 1 are cut off.
                speed *= std::pow(decelerationRate, deltaTime);
                if (std::abs(speed) < 1)
                    speed = 0;
                On(position, axis) += speed * deltaTime;
            } else {
                speed = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += OffsetFor(bounds, position - content->anchoredPosition());
        SetContentPosition(position);
    }
    if (_isDragging && inertia && deltaTime > 0) {
        // A blend that evens out jerky drags: a frame of 0.02 seconds closes a fifth of the gap,
        // one of 0.1 or more closes all of it.
        const Vector2 moved = (content->anchoredPosition() - _previousPosition) / deltaTime;
        _velocity = _velocity + (moved - _velocity) * std::min(1.0f, deltaTime * 10);
    }
    ReportIfMoved();
}

void ScrollRect::ReportIfMoved() {
    if (!content)
        return;
    const Box bounds = ContentBounds();
    const Vector2 position = content->anchoredPosition();
    const bool changed = !_hasReported || position != _previousPosition || bounds.min != _previousBounds.min ||
                         bounds.max != _previousBounds.max;
    // Stored before listeners run, so one that moves the content again is compared with the
    // present state.
    _previousPosition = position;
    _previousBounds = bounds;
    if (!changed)
        return;
    // The first frame only sets the baseline: nothing has moved yet.
    if (std::exchange(_hasReported, true))
        onValueChanged(normalizedPosition());
}

} // namespace Vesk
