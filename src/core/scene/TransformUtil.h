#pragma once

#include "platform/math/Quaternion.h"

namespace Vesk {

/// Two ways to turn a vector.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") TransformUtil {
public:
    /// By the shortest rotation from forward to `dir`; for back, about the vertical axis.
    static Vector3 rotateByDir(Vector3 source, Vector3 dir) {
        if (dir == Vector3::back())
            return TurnedAround(source);
        return dir == Vector3::forward() ? source : Quaternion::FromToRotation(Vector3::forward(), dir) * source;
    }

    /// In degrees. Exactly 180 turns about the vertical axis whatever `axis` is, which callers rely on.
    static Vector3 rotateByAngle(float angle, Vector3 source, Vector3 axis) {
        if (angle == 180)
            return TurnedAround(source);
        return angle == 0 ? source : Quaternion::AngleAxis(angle, axis) * source;
    }

private:
    static Vector3 TurnedAround(Vector3 source) { return {-source.x, source.y, -source.z}; }
};

} // namespace Vesk
