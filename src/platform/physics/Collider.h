#pragma once

#include "platform/math/Geometry.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

class Collider;

struct SCRIPT_CLASS("Stage") RaycastHit {
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    /// From the ray's origin.
    float distance = 0;

    /// The collider's; none when nothing was hit.
    PROPERTY Ref<Transform> transform() const;
};

/// A shape that rays can hit while it is enabled. Nothing is simulated. It follows its transform at once.
class SCRIPT_CLASS("Stage") Collider : public Component {
public:
    /// In world space.
    PROPERTY const Bounds& bounds() const;

    /// The point itself when it lies inside. A mesh or terrain answers for its bounds.
    virtual Vector3 ClosestPoint(Vector3 point) const { return bounds().ClosestPoint(point); }

    /// A ray misses a shape that it starts in, and the back of a triangle.
    bool Raycast(Ray ray, OUT RaycastHit& hit, float maxDistance = Mathf::Infinity) const;

    /// Kept for content; rays hit triggers like any other collider.
    bool isTrigger = false;

protected:
    /// A stretch of a ray, in world space.
    struct Segment {
        Vector3 from;
        Vector3 to;
    };

    struct Contact {
        /// How far along the segment, 0 to 1.
        float fraction;
        Vector3 normal;
    };

    Collider() { SkipFrameCalls(); }

    void OnEnable() override;
    void OnDisable() override;

    virtual Bounds ComputeBounds() const = 0;
    virtual std::optional<Contact> Intersect(Segment segment) const = 0;

    /// A derived class calls this when its shape has changed.
    void Reshape() { _boundsVersion.reset(); }

    /// The world bounds of a box in the object's space.
    Bounds ToWorld(Bounds local) const;

private:
    friend class Physics;
    friend class ShapeCast;

    mutable Bounds _bounds;
    mutable std::optional<uint32_t> _boundsVersion;
};

} // namespace Vesk
