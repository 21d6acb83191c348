#pragma once

#include "platform/canvas/Image.h"
#include "platform/physics/PolygonCollider2D.h"

namespace Vesk {

/// Whether a point lies inside a polygon, by the even-odd rule. With `log`, each crossing edge goes to the error log.
bool IsInPolygon(Vector2 point, std::span<const Vector2> polygon, bool log);

/// An image that takes pointers only inside a polygon, given in its rectangle's space or by the collider on its object.
class SCRIPT_CLASS("Brenn.Plugins.UI") UnRegularBtn final : public Image, public RaycastFilter {
public:
    void SetPolygonPoints(std::vector<Vector2> points) { _points = std::move(points); }
    /// None until set, or taken from the collider.
    PROPERTY std::optional<std::vector<Vector2>> points() const { return _points; }
    bool IsInRange(Vector2 screenPoint, const Ref<Camera>& camera, bool log);
    bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) override;

private:
    Ref<PolygonCollider2D> _polygon;
    bool _isLookedUp = false;
    // Stored, so that a layout can give the polygon and a copy of a button that a script shaped keeps its shape.
    STORED std::optional<std::vector<Vector2>> _points;
};

/// Never takes a pointer: what lies behind it gets the events.
class SCRIPT_CLASS("Brenn.Plugins.UI") IgnoreClick final : public Component, public RaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) override { return false; }
};

} // namespace Vesk
