#pragma once

#include "platform/physics/Collider.h"

// Sizes and centres are in the object's own space.

namespace Vesk {

class SCRIPT_CLASS("Stage") BoxCollider final : public Collider {
public:
    PROPERTY Vector3 center() const { return _center; }
    PROPERTY void setCenter(Vector3 center);
    PROPERTY Vector3 size() const { return _size; }
    PROPERTY void setSize(Vector3 size);

    Vector3 ClosestPoint(Vector3 point) const override;

private:
    Bounds ComputeBounds() const override { return ToWorld({_center, _size}); }
    std::optional<Contact> Intersect(Segment segment) const override;

    STORED Vector3 _center;
    STORED Vector3 _size = Vector3::one();
};

/// The points within a radius of a stretch along the object's Y axis: what spheres and capsules have in common.
class SCRIPT_CLASS("Stage") RoundCollider : public Collider {
public:
    PROPERTY Vector3 center() const { return _center; }
    PROPERTY void setCenter(Vector3 center);
    PROPERTY float radius() const { return _radius; }
    PROPERTY void setRadius(float radius);

    Vector3 ClosestPoint(Vector3 point) const override;

protected:
    struct Extent {
        float radius;
        float halfLength;
    };

    RoundCollider() = default;

    /// In world units, given the magnitudes of the world scale.
    virtual Extent Measure(Vector3 scale) const = 0;

private:
    Extent WorldExtent() const;
    Bounds ComputeBounds() const override;
    std::optional<Contact> Intersect(Segment segment) const override;

    STORED Vector3 _center;
    STORED float _radius = 0.5f;
};

/// It stays round, and grows with the largest of the three scales.
class SCRIPT_CLASS("Stage") SphereCollider final : public RoundCollider {
private:
    Extent Measure(Vector3 scale) const override;
};

/// Upright. Its radius grows with the larger of the X and Z scales, and it is a sphere when its height, caps included,
/// is below its diameter.
class SCRIPT_CLASS("Stage") CapsuleCollider final : public RoundCollider {
public:
    PROPERTY float height() const { return _height; }
    PROPERTY void setHeight(float height);

private:
    Extent Measure(Vector3 scale) const override;

    STORED float _height = 2;
};

} // namespace Vesk
