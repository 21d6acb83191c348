#pragma once

#include "platform/canvas/Image.h"
#include "platform/canvas/Mask.h"
#include "platform/physics/PolygonCollider2D.h"

namespace Vesk {

/// An image that, under a mask, draws only outside the mask's shape: the dimmed screen around a highlighted hole.
class SCRIPT_CLASS("Brenn.Plugins.UI") HoleImage final : public Image {
public:
    NO_SCRIPT bool InvertsMask(int maskDepth) const override { return maskDepth > 0; }
};

/// A mask whose object takes pointers everywhere but in its hole: the polygon of the collider on its object, or its
/// whole rectangle while its `HoleImage` is a ray-cast target.
class SCRIPT_CLASS("Brenn.Plugins.UI") HoleMask final : public Mask {
public:
    /// Written into the collider, which is added when missing.
    void SetPolygonPoints(std::vector<Vector2> points);
    PROPERTY std::vector<Vector2> points();
    bool IsInRange(Vector2 screenPoint, const Ref<Camera>& camera, bool log);
    /// At the pointer's last position.
    bool MouseRangeInRange(const Ref<Camera>& camera, bool log);
    bool MouseRangeInRange(Vector3 pointer, const Ref<Camera>& camera, bool log);
    bool IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& camera) override;

private:
    void LookUp();

    Ref<PolygonCollider2D> _polygon;
    Ref<HoleImage> _image;
    bool _isLookedUp = false;
};

} // namespace Vesk
