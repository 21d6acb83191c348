#pragma once

#include "platform/canvas/CanvasElement.h"
#include "platform/canvas/PointerEvent.h"

namespace Vesk {

/// Moves a content rectangle within a viewport as a finger drags it, and lets it coast and spring back after the
/// finger lifts. Positions are the content's anchored position; the normalized position runs from 0 at the content's
/// left or bottom edge to 1 at its right or top edge.
class SCRIPT_CLASS("Stage.UI") ScrollRect : public CanvasElement, public DragHandler {
public:
    enum class SCRIPT_CLASS() MovementType {
        Unrestricted, ///< The content goes wherever it is dragged.
        Elastic,      ///< It can be pulled past an edge, with growing resistance, and springs back.
        Clamped,      ///< It stops at the edges.
    };

    Ref<RectTransform> content;
    /// None means the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Roughly the seconds that the content takes to spring back.
    float elasticity = 0.1f;
    bool inertia = true;
    /// The share of the speed that is kept after a second of coasting.
    float decelerationRate = 0.135f;
    /// With the normalized position, whenever the content moves or its size changes.
    Multicast<void(Vector2)> onValueChanged;

    /// In units a second.
    PROPERTY Vector2 velocity() const { return _velocity; }
    PROPERTY void setVelocity(Vector2 velocity) { _velocity = velocity; }
    PROPERTY Vector2 normalizedPosition() const;
    PROPERTY void setNormalizedPosition(Vector2 position);
    PROPERTY float horizontalNormalizedPosition() const { return NormalizedOn(0); }
    PROPERTY void setHorizontalNormalizedPosition(float position) { SetNormalizedOn(0, position); }
    PROPERTY float verticalNormalizedPosition() const { return NormalizedOn(1); }
    PROPERTY void setVerticalNormalizedPosition(float position) { SetNormalizedOn(1, position); }
    PROPERTY bool isDragging() const { return _isDragging; }

    /// Ends coasting at once; the content stays where it is.
    void StopMovement() { _velocity = {}; }

    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnEndDrag(const Ref<PointerEvent>& event) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };

    RectTransform& View() const;
    /// The content's rectangle in the viewport's space, grown to the viewport's size around its pivot when it is
    /// smaller, so that a short content rests at the edge that its pivot names.
    Box ContentBounds() const;
    /// How far the content must move, after moving by `delta`, to lie back within the edges.
    Vector2 OffsetFor(const Box& bounds, Vector2 delta) const;
    bool Moves(int axis) const { return axis == 0 ? horizontal : vertical; }
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float position);
    void SetContentPosition(Vector2 position);
    /// How far the content goes when it is pulled `overStretch` past an edge of a view `viewSize` long.
    static float RubberDelta(float overStretch, float viewSize);
    void ReportIfMoved();

    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _velocity;
    bool _isDragging = false;
    int _dragPointer = -1;
    Vector2 _previousPosition;
    Box _previousBounds;
    bool _hasReported = false;
};

} // namespace Vesk
