/*
 * Keeps a list of the enabled obstacles and turns those that carve into convex outlines with world
 * bounds. OnEnable and OnDisable keep the raw pointers in the list valid, and Update counts how
 * long an obstacle has stood still. CollectCarvings works the holes out afresh on each call.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/device/Time.h"

namespace Vesk {
namespace {

std::vector<const NavMeshObstacle*> obstacles;

} // namespace

std::vector<NavMeshCarving> NavMeshObstacle::CollectCarvings() {
    std::vector<NavMeshCarving> carvings;
    for (const NavMeshObstacle* obstacle : obstacles)
        if (obstacle->IsCarving())
            carvings.push_back(obstacle->Carving());
    return carvings;
}

void NavMeshObstacle::OnEnable() {
    obstacles.push_back(this);
    _restingPlace = transform()->position();
    _secondsAtRest = 0;
}

void NavMeshObstacle::Update() {
    const Vector3 place = transform()->position();
    // A new position restarts the count; turning or scaling does not.
    _secondsAtRest = std::exchange(_restingPlace, place) == place ? _secondsAtRest + Time::deltaTime() : 0;
}

void NavMeshObstacle::OnDisable() {
    std::erase(obstacles, this);
}

bool NavMeshObstacle::IsCarving() const {
    return carving && (!carveOnlyStationary || _secondsAtRest >= carvingTimeToStationary);
}

NavMeshCarving NavMeshObstacle::Carving() const {
    const bool isBox = shape == NavMeshObstacleShape::Box;
    const int cornerCount = isBox ? 4 : 12;
    // Corners lie on a circle that is just wide enough for the edges between them to touch the shape.
    const float step = 2 * Mathf::PI / static_cast<float>(cornerCount);
    const Vector3 half = isBox ? size * 0.5f : Vector3(radius, std::max(height * 0.5f, radius), radius);
    // An edge's middle is nearer than its corners by cos(step / 2). For a box of size 1, half is
    // 0.5 and reach 0.707, and the first corner, at 45 degrees, lands on 0.5, 0.5.
    const Vector3 reach = half / std::cos(step / 2);

    NavMeshCarving result{.bounds = {transform()->TransformPoint(center), Vector3::zero()}};
    for (int i = 0; i < cornerCount; ++i) {
        const float angle = (static_cast<float>(i) + 0.5f) * step;
        const Vector3 corner = center + Vector3(std::sin(angle) * reach.x, 0, std::cos(angle) * reach.z);
        result.outline.push_back(transform()->TransformPoint(corner));
        for (const float side : {-half.y, half.y})
            result.bounds.Encapsulate(transform()->TransformPoint(corner + Vector3::up() * side));
    }
    return result;
}

} // namespace Vesk
