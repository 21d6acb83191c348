#pragma once

#include "platform/math/Rect.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

/// A transform with a rectangle that follows its parent's. The anchors are shares of the parent's rectangle, from its
/// lower left corner; the pivot is the share of this one that lies at the transform's position.
class SCRIPT_CLASS("Stage") RectTransform final : public Transform {
public:
    enum class SCRIPT_CLASS() Axis { Horizontal, Vertical };

    /// The object's transform as a rectangle. A plain one is replaced, and references to that test false from then on.
    NO_SCRIPT static RectTransform& Ensure(SceneObject& object);

    PROPERTY Vector2 anchorMin() const { return _anchorMin; }
    PROPERTY void setAnchorMin(Vector2 anchor) { Change(_anchorMin, anchor); }
    PROPERTY Vector2 anchorMax() const { return _anchorMax; }
    PROPERTY void setAnchorMax(Vector2 anchor) { Change(_anchorMax, anchor); }
    PROPERTY Vector2 pivot() const { return _pivot; }
    PROPERTY void setPivot(Vector2 pivot) { Change(_pivot, pivot); }

    /// From the point of the anchors' area that corresponds to the pivot.
    PROPERTY Vector2 anchoredPosition() const { return _anchoredPosition; }
    PROPERTY void setAnchoredPosition(Vector2 position) { Change(_anchoredPosition, position); }
    PROPERTY Vector3 anchoredPosition3D() const { return _anchoredPosition.WithZ(localPosition().z); }
    PROPERTY void setAnchoredPosition3D(Vector3 position);
    NO_SCRIPT void setLocalPosition(Vector3 position) override;

    /// How much larger than the anchors' area the rectangle is: its size, when the anchors coincide.
    PROPERTY Vector2 sizeDelta() const { return _sizeDelta; }
    PROPERTY void setSizeDelta(Vector2 size) { Change(_sizeDelta, size); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// From the lower left and upper right anchor to that corner. Setting one leaves the other corner in place.
    PROPERTY Vector2 offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }
    PROPERTY void setOffsetMin(Vector2 offset) { SetOffsets(offset, offsetMax()); }
    PROPERTY Vector2 offsetMax() const { return offsetMin() + _sizeDelta; }
    PROPERTY void setOffsetMax(Vector2 offset) { SetOffsets(offsetMin(), offset); }

    /// In the transform's own space.
    PROPERTY Rect rect() const { return _rect; }

    /// Lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;

    NO_SCRIPT void OnFieldsLoaded() override;

private:
    void OnReparented(bool worldPositionStays) override;

    void Change(Vector2& field, Vector2 value);
    void SetOffsets(Vector2 min, Vector2 max);
    /// The area between the anchors, in the parent's space. A parent without a rectangle counts as a point.
    Rect AnchorArea() const;
    Vector2 AnchorPoint() const;
    void Place();

    STORED Vector2 _anchorMin{0.5f, 0.5f};
    STORED Vector2 _anchorMax{0.5f, 0.5f};
    STORED Vector2 _pivot{0.5f, 0.5f};
    STORED Vector2 _anchoredPosition;
    STORED Vector2 _sizeDelta{100, 100};

    Rect _rect{-50, -50, 100, 100};
    bool _isPlaced = false;
};

} // namespace Vesk
