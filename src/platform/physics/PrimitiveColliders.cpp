/*
 * Works out closest points and ray hits for boxes, spheres and capsules. A box is tested in its
 * own turned axes. Spheres and capsules share one path: Measure gives a world radius and half
 * length, and the rest treats the shape as a core line with that radius around it. The setters
 * call Reshape because the cached bounds, which a ray is tested against first, do not notice a
 * changed field by themselves.
 */
#include "platform/physics/PrimitiveColliders.h"

#include "platform/physics/ShapeCast.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace Vesk {
namespace {

Vector3 Abs(Vector3 v) {
    return Vector3::Max(v, -v);
}

} // namespace

void BoxCollider::setCenter(Vector3 center) {
    _center = center;
    Reshape();
}

void BoxCollider::setSize(Vector3 size) {
    _size = size;
    Reshape();
}

Vector3 BoxCollider::ClosestPoint(Vector3 point) const {
    const Bounds box(_center, Abs(_size));
    const Vector3 local = transform()->InverseTransformPoint(point);
    // A point inside comes back untouched, without the rounding of a trip through local space.
    return box.Contains(local) ? point : transform()->TransformPoint(box.ClosestPoint(local));
}

// Worked out face by face: an iterative cast loses its way on a box as wide and flat as a floor.
std::optional<Collider::Contact> BoxCollider::Intersect(Segment segment) const {
    const Transform& pose = *transform();
    const Vector3 half = Abs(Vector3::Scale(_size, pose.lossyScale())) * 0.5f;
    // The segment is turned into the box's axes but not scaled, since the half size already
    // includes the scale.
    const Vector3 from = pose.InverseTransformDirection(segment.from - pose.TransformPoint(_center));
    const Vector3 path = pose.InverseTransformDirection(segment.to - segment.from);

    Contact entry{0, {}};
    float leave = 1;
    for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
        // A path parallel to these two faces cannot cross them: it misses if it runs outside them,
        // and otherwise the other axes decide.
        if (path.*axis == 0) {
            if (std::abs(from.*axis) > half.*axis)
                return std::nullopt;
            continue;
        }
        // The face that the path meets first on this axis, so the normal points back along the
        // ray. With a half size of 1, a start at -3 and a path of 4, it enters at 0.5 and leaves
        // at 1.
        const float side = -Mathf::Sign(path.*axis);
        leave = std::min(leave, (-side * half.*axis - from.*axis) / path.*axis);
        if (const float enter = (side * half.*axis - from.*axis) / path.*axis; enter > entry.fraction) {
            entry = {enter, {}};
            entry.normal.*axis = side;
        }
    }
    // A fraction still at 0 means that no face lies ahead, as when the segment starts inside. An
    // entry after the leave means that the path passes one pair of faces before it reaches
    // another.
    if (entry.fraction == 0 || entry.fraction > leave)
        return std::nullopt;
    return Contact{entry.fraction, pose.TransformDirection(entry.normal)};
}

void RoundCollider::setCenter(Vector3 center) {
    _center = center;
    Reshape();
}

void RoundCollider::setRadius(float radius) {
    _radius = radius;
    Reshape();
}

Vector3 RoundCollider::ClosestPoint(Vector3 point) const {
    const auto [radius, halfLength] = WorldExtent();
    const Vector3 middle = transform()->TransformPoint(_center);
    const Vector3 axis = transform()->up();
    const Vector3 core = middle + axis * Mathf::Clamp(Vector3::Dot(point - middle, axis), -halfLength, halfLength);
    // Stops at the point itself when that lies within the radius; Intersect relies on this
    // equality to tell that a segment starts inside.
    return Vector3::MoveTowards(core, point, radius);
}

RoundCollider::Extent RoundCollider::WorldExtent() const {
    return Measure(Abs(transform()->lossyScale()));
}

Bounds RoundCollider::ComputeBounds() const {
    const auto [radius, halfLength] = WorldExtent();
    return {transform()->TransformPoint(_center), (Abs(transform()->up()) * halfLength + Vector3::one() * radius) * 2};
}

std::optional<Collider::Contact> RoundCollider::Intersect(Segment segment) const {
    const auto [radius, halfLength] = WorldExtent();
    // A zero radius would also make the unit below zero, and the length is divided by it.
    if (radius <= 0 || ClosestPoint(segment.from) == segment.from)
        return std::nullopt;

    // The library stops a hundredth of a unit short of a curved surface, so the shape is handed over magnified.
    constexpr float Radius = 10;
    // A radius of 0.5 gives a unit of 0.05, so a half length of 0.5 is handed over as a length of
    // 20, and the pose shrinks it back.
    const float unit = radius / Radius;
    const btCapsuleShape shape(Radius, 2 * halfLength / unit);
    const Matrix4x4 pose =
        Matrix4x4::TRS(transform()->TransformPoint(_center), transform()->rotation(), Vector3::one() * unit);
    return ShapeCast::Against(shape, pose, segment);
}

RoundCollider::Extent SphereCollider::Measure(Vector3 scale) const {
    // The largest scale counts for all axes, so the sphere stays round under an uneven scale.
    return {std::abs(radius()) * std::max({scale.x, scale.y, scale.z}), 0};
}

void CapsuleCollider::setHeight(float height) {
    _height = height;
    Reshape();
}

RoundCollider::Extent CapsuleCollider::Measure(Vector3 scale) const {
    const float worldRadius = std::abs(radius()) * std::max(scale.x, scale.z);
    // The height includes the round ends: height 2 and radius 0.5 leave a half length of 0.5. A
    // height below twice the radius leaves 0, which is a sphere.
    return {worldRadius, std::max(std::abs(_height) * scale.y * 0.5f - worldRadius, 0.0f)};
}

} // namespace Vesk
