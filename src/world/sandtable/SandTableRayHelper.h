#pragma once

#include "platform/graphics/Camera.h"
#include "platform/math/Geometry.h"
#include "platform/physics/Collider.h"

#include <array>
#include <optional>

namespace Vesk {

/// A rectangle of the ground (y = 0), with the ground points under the four corners of a view.
class SCRIPT_CLASS("Vesk.Game.Escape") AABB final : public Object {
public:
    AABB() = default;
    /// Bottom-left, top-left, top-right and bottom-right.
    AABB(float minX, float maxX, float minZ, float maxZ, Vector3 point1, Vector3 point2, Vector3 point3, Vector3 point4)
        : minX(minX), maxX(maxX), minZ(minZ), maxZ(maxZ), point1(point1), point2(point2), point3(point3),
          point4(point4) {}

    float minX = 0;
    float maxX = 0;
    float minZ = 0;
    float maxZ = 0;
    Vector3 point1;
    Vector3 point2;
    Vector3 point3;
    Vector3 point4;
};

/// The sand table's view from above: each frame a ray through the screen centre and the camera's frustum, so that
/// scripts can test many boxes a frame, pick by screen point and ask for the ground that the camera sees.
class SCRIPT_CLASS("Vesk.Game.Escape") SandTableRayHelper final : public Component {
public:
    /// The one that exists, else the one on the object "SandTableRayHelper", else a new object of that name.
    PROPERTY static Ref<SandTableRayHelper> Instance();

    /// All zeros; what `GetAABB` gives without a camera.
    static inline Ref<AABB> AABBEmpty = New<AABB>();
    /// The map's extent on the ground, where a corner ray that does not come down is cut.
    static constexpr float MapMax = 1000;
    static constexpr float MapMin = -1000;

    /// The last point hit under the screen centre.
    Vector3 hitCenter;
    /// The mask of the centre ray. Its default is kept for the scripts that never set one.
    int layer = -99;
    /// The sand table's camera, which the scripts set.
    Ref<Camera> cm;

    /// Casts the centre ray; a hit moves `hitCenter`.
    void Hit();
    /// Takes the camera's six frustum planes.
    void CalPlanes();
    /// Whether the box lies in or across the frustum. False without a camera. In this and the next, a size that is
    /// negative on an axis measures the same box as its positive.
    bool CheckIsViewed(Vector3 center, Vector3 size);
    /// The box's x and z ranges, widened about their middles as its top would look seen from the camera.
    void GetProjectionMaxMin(Vector3 center, Vector3 size, OUT float& minX, OUT float& maxX, OUT float& minZ,
                             OUT float& maxZ) const;
    /// The ground that the camera sees.
    Ref<AABB> GetAABB();
    /// Where the ray from `start` along `f0` meets the ground, else the map's edge in its direction.
    static Vector3 getDirArea(Vector3 start, Vector3 f0, float maxLength);

    static bool RaycastInfo(Ray ray, float distance, int layer, OUT RaycastHit& hit);
    /// The name of what the ray hits, or the empty text.
    std::string RaycastName(Ray ray, float distance, int layer);
    /// The same through a screen point, scaled to the camera's render size.
    std::string RaycastNamePos(Vector3 screenPos, float distance, int layer);

    NO_SCRIPT const std::optional<std::array<Plane, 6>>& planes() const { return _planes; }

private:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    static inline Ref<SandTableRayHelper> _instance;

    RaycastHit _hitInfo;
    Vector3 _screenCenter;
    float _curMinX = 0, _curMaxX = 0, _curMinZ = 0, _curMaxZ = 0;
    std::optional<std::array<Plane, 6>> _planes;
};

} // namespace Vesk
