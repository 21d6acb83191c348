#include "world/camera/CameraAction.h"

#include "core/logging/ZLogger.h"
#include "pathfinding/fixed/DetMath.h"
#include "platform/object/Format.h"
#include "world/camera/CameraTarget.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk {

namespace {

// Between points at the far ends of the float range, a length overflows, and the camera would be placed at no point.
bool IsMeasurable(float length, Vector3 from, Vector3 to) {
    if (std::isfinite(length))
        return true;
    ZLogger::Error("A camera action's path from {0} to {1} is too long to measure, and the action is dropped",
                   ToText(from), ToText(to));
    return false;
}

} // namespace

bool CameraAction::SetUpMove(Vector3 position) {
    from = position;
    dir = (to - from).normalized();
    dis = Vector3::Distance(to, from);
    return to != position && IsMeasurable(dis, from, to);
}

bool CameraAction::SetUpOrbit(Vector3 position, CameraTarget& centerAnchor) {
    // A transform given back to the instance pool waits far below the map: it is gone as a centre, as it is for the
    // anchor that would follow it.
    const bool hasCenter = centerT && !DuckLoadMgr::IsParked(*centerT);
    const Vector3 center = hasCenter ? centerT->position() : centerV;
    centerAnchor.SetTarget(centerT);
    centerAnchor.anchor().setPosition(center);
    if (center == position || to == position || center == to)
        return false;

    from = position - center;
    dir = (to - center).normalized();
    dis = Vector3::Distance(to, center);
    if (!IsMeasurable(from.magnitude() + dis, position, to))
        return false;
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
