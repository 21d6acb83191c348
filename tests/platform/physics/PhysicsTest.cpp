/*
 * Checks ray casts and closest points against box, sphere and capsule colliders. Place creates an
 * object and adds a collider to it; HeightAt drops a ray from above, so a single number tells
 * where the surface lies. No frame runs between a change and the query after it, so queries must
 * see new poses and shapes at once.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PrimitiveColliders.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

template <class T>
Ref<T> Place(Vector3 position, Vector3 scale = Vector3::one()) {
    const Ref<SceneObject> object = SceneObject::Create();
    object->transform()->setPosition(position);
    object->transform()->setLocalScale(scale);
    return object->AddComponent<T>();
}

/// The height at which a ray from far above meets something, or NaN.
float HeightAt(float x, float z) {
    RaycastHit hit;
    return Physics::Raycast({{x, 300, z}, Vector3::down()}, hit) ? hit.point.y : NAN;
}

TEST(Physics, ShapesScaleAndFollowTheirTransformsAtOnce) {
    const auto box = Place<BoxCollider>({0, 0, 0}, {200, 2, 4});
    Place<SphereCollider>({0, 0, 10}, {1, 1, 4});
    const auto capsule = Place<CapsuleCollider>({0, 0, 20}, {2, 3, 2});
    EXPECT_NEAR(HeightAt(99.9f, 1.9f), 1, 1e-3);
    // The sphere takes the largest scale: radius 0.5 * 4 = 2, so the height at 1.2 is sqrt(4 -
    // 1.44) = 1.6.
    EXPECT_NEAR(HeightAt(1.2f, 10), 1.6f, 2e-3);
    // Radius 1 and half height 3 leave a straight part up to 2; the cap adds sqrt(1 - 0.36) = 0.8.
    EXPECT_NEAR(HeightAt(0.6f, 20), 2.8f, 2e-3);
    EXPECT_TRUE(std::isnan(HeightAt(1.5f, 11.5f)));

    box->transform()->setEulerAngles({90, 0, 0});
    // Scaled, this height is less than twice the radius, so a sphere of radius 1 remains.
    capsule->setHeight(0.1f);
    EXPECT_NEAR(HeightAt(0, 0), 2, 1e-3);
    EXPECT_NEAR(HeightAt(0, 20), 1, 2e-3);
    EXPECT_EQ(capsule->ClosestPoint({0, 0.5f, 20}), Vector3(0, 0.5f, 20));
    EXPECT_EQ(box->ClosestPoint({0, 9, 0}), Vector3(0, 2, 0));
}

TEST(Physics, HitsComeNearestFirstAndRespectMasks) {
    std::vector<Ref<Collider>> boxes;
    for (const float z : {9.0f, 3.0f, 6.0f, 3.0f, 0.0f, 12.0f})
        boxes.push_back(Place<BoxCollider>({0, 0, z}));
    boxes[2]->sceneObject()->setLayer(2);
    boxes[5]->setEnabled(false);

    const Ray ray({0, 0, 0}, {0, 0, 2});
    std::vector<Ref<Collider>> order;
    for (const RaycastHit& hit : Physics::RaycastAll(ray))
        order.push_back(hit.collider);
    // Left out are the box around the ray's origin, the one on layer 2 and the disabled one. The
    // two at z = 3 tie.
    EXPECT_EQ(order, (std::vector{boxes[1], boxes[3], boxes[0]}));

    std::array<RaycastHit, 2> buffer;
    // The mask -1 lets layer 2 in, yet the buffer of two must still get the nearest hits.
    EXPECT_EQ(Physics::RaycastNonAlloc(ray, buffer, 100, -1), 2);
    EXPECT_EQ(buffer[1].collider, boxes[3]);
    EXPECT_NEAR(buffer[1].normal.z, -1, 1e-3);
    // The nearest face lies at 3 - 0.5 = 2.5, just out of reach.
    EXPECT_TRUE(Physics::RaycastAll(ray, 2.4f).empty());
    EXPECT_TRUE(Physics::RaycastAll({{0, 0, 0}, Vector3::zero()}).empty());
    EXPECT_TRUE(Physics::RaycastAll({{NAN, 0, 0}, Vector3::forward()}).empty());
}

} // namespace
} // namespace Vesk
