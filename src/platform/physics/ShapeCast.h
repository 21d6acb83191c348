#pragma once

#include "platform/physics/Collider.h"

class btCollisionShape;

namespace Vesk {

/// The colliders' way into the collision library.
class ShapeCast {
public:
    /// The first contact of a segment with a shape that a matrix places in the world.
    static std::optional<Collider::Contact> Against(const btCollisionShape& shape, const Matrix4x4& shapeToWorld,
                                                    Collider::Segment segment);
};

} // namespace Vesk
