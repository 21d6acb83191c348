#include "world/camera/CameraAction.h"

#include "core/logging/ZLogger.h"
#include "pathfinding/fixed/DetMath.h"
#include "world/camera/CameraTarget.h"

namespace Vesk {

bool CameraAction::SetUpMove(Vector3 position) {
    from = position;
    dir = (to - from).normalized();
    dis = Vector3::Distance(to, from);
    return to != position;
}

bool CameraAction::SetUpOrbit(Vector3 position, CameraTarget& centerAnchor) {
    const Vector3 center = centerT ? centerT->position() : centerV;
    centerAnchor.SetTarget(centerT);
    centerAnchor.anchor().setPosition(center);
    if (center == position || to == position || center == to)
        return false;

    from = position - center;
    dir = (to - center).normalized();
    dis = Vector3::Distance(to, center);
    // Not wrapped: scripts choose the way round through the two headings.
    angle = static_cast<float>(DetMath::DirToAngle(DetVector3(dir)) - DetMath::DirToAngle(DetVector3(from)));
    ZLogger::Error("{0} {1}", Vector3::Dot(from.normalized(), dir), angle);
    return true;
}

Vector3 CameraAction::OrbitPosition(float progress, Vector3 center) const {
    const Vector3 turned = Quaternion::AngleAxis(progress * angle, Vector3::up()) * from;
    return center + turned.normalized() * Mathf::LerpUnclamped(from.magnitude(), dis, progress);
}

} // namespace Vesk
