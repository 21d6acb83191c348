#pragma once

#include "platform/navigation/NavMeshSource.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") NavMeshObstacleShape { Capsule, Box };

/// Cuts a hole into the navigation mesh while it is enabled and `carving` is on. The next query sees any change.
class SCRIPT_CLASS("Stage") NavMeshObstacle final : public Component {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    /// In the object's own space: `radius` and `height` for a capsule, `size` for a box.
    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    Vector3 size = Vector3::one();

    bool carving = false;
    /// With this on, it does not carve until it has stood still for so many seconds.
    bool carveOnlyStationary = true;
    float carvingTimeToStationary = 0.5f;

    /// The holes of all obstacles, in world space.
    NO_SCRIPT static std::vector<NavMeshCarving> CollectCarvings();

private:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    bool IsCarving() const;
    NavMeshCarving Carving() const;

    Vector3 _restingPlace;
    float _secondsAtRest = 0;
};

} // namespace Vesk
