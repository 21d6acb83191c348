#include "platform/physics/Collider.h"

#include "platform/physics/Physics.h"

namespace Vesk {
namespace {

/// The distances between which a ray runs inside a box. The first is above the second when it never does.
std::pair<float, float> Clip(Ray ray, Bounds box, float maxDistance) {
    float enter = 0;
    float leave = maxDistance;
    for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
        const float offset = box.center.*axis - ray.origin.*axis;
        const float step = ray.direction.*axis;
        if (step == 0 && !(std::abs(offset) <= box.extents.*axis))
            return {1, 0};
        if (step != 0) {
            enter = std::max(enter, offset / step - box.extents.*axis / std::abs(step));
            leave = std::min(leave, offset / step + box.extents.*axis / std::abs(step));
        }
    }
    return {enter, leave};
}

} // namespace

Ref<Transform> RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

const Bounds& Collider::bounds() const {
    if (const uint32_t version = transform()->worldVersion(); _boundsVersion != version) {
        _bounds = ComputeBounds();
        _boundsVersion = version;
    }
    return _bounds;
}

bool Collider::Raycast(Ray ray, RaycastHit& hit, float maxDistance) const {
    ray.direction = ray.direction.normalized();
    if (!isActiveAndEnabled() || ray.direction == Vector3::zero() || !std::isfinite(ray.GetPoint(1).sqrMagnitude()))
        return false;

    // Only the stretch near the shape is tested: a ray without an end has no fractions, and a long one coarse ones.
    constexpr float Clearance = 0.1f;
    Bounds near = bounds();
    near.extents += Vector3::one() * Clearance;
    const auto [enter, leave] = Clip(ray, near, maxDistance);
    if (!(enter < leave) || !std::isfinite(leave))
        return false;

    const std::optional<Contact> contact = Intersect({ray.GetPoint(enter), ray.GetPoint(leave)});
    if (!contact)
        return false;
    const float distance = Mathf::Lerp(enter, leave, contact->fraction);
    hit = {const_cast<Collider*>(this), ray.GetPoint(distance), contact->normal, distance};
    return true;
}

void Collider::OnEnable() {
    Reshape();
    Physics::Colliders().push_back(this);
}

void Collider::OnDisable() {
    std::erase(Physics::Colliders(), this);
}

Bounds Collider::ToWorld(Bounds local) const {
    return local.Transformed(transform()->localToWorldMatrix());
}

} // namespace Vesk
