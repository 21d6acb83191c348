/*
 * Tests a segment against a single Bullet shape without building a collision world. The segment is
 * carried into the shape's space and tested there, and the hit comes back as a fraction and a
 * world normal.
 */
#include "platform/physics/ShapeCast.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace Vesk {

std::optional<Collider::Contact> ShapeCast::Against(const btCollisionShape& shape, const Matrix4x4& shapeToWorld,
                                                    Collider::Segment segment) {
    // The segment moves into the shape's space, so that no shape has to be rebuilt for a new scale.
    const Matrix4x4 worldToShape = shapeToWorld.inverse();
    const Vector3 from = worldToShape.MultiplyPoint3x4(segment.from);
    const Vector3 to = worldToShape.MultiplyPoint3x4(segment.to);
    // A segment without length has no direction to cast along, so it counts as a miss.
    if (from == to)
        return std::nullopt;

    const btTransform start(btMatrix3x3::getIdentity(), {from.x, from.y, from.z});
    const btTransform end(btMatrix3x3::getIdentity(), {to.x, to.y, to.z});
    btCollisionWorld::ClosestRayResultCallback result(start.getOrigin(), end.getOrigin());
    result.m_flags =
        btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_DisableHeightfieldAccelerator;
    btCollisionObject object;
    btCollisionWorld::rayTestSingle(start, end, &object, &shape, btTransform::getIdentity(), result);
    if (!result.hasHit())
        return std::nullopt;

    const btVector3& normal = result.m_hitNormalWorld;
    // Normals go back by the inverse transpose, which keeps them perpendicular under uneven scale:
    // with scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
    const Vector3 worldNormal = worldToShape.transpose().MultiplyVector({normal.x(), normal.y(), normal.z()});
    // The fraction needs no conversion, since an affine matrix keeps ratios along a line.
    return Collider::Contact{result.m_closestHitFraction, worldNormal.normalized()};
}

} // namespace Vesk
