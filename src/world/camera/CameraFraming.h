#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"

#include <cmath>

namespace Vesk {

// A number that is not finite would leave the camera at no place, or a move that never ends, until the script resets
// the rig: these refuse it, naming what it was for, before anything changes.

inline void CheckFinite(std::string_view what, float value) {
    if (!std::isfinite(value))
        throw ArgumentError(Format("A camera {0} is not finite: {1}", what, value));
}

inline void CheckFinite(std::string_view what, Vector3 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        throw ArgumentError(Format("A camera {0} is not finite: {1}", what, ToText(value)));
}

/// The parameters of the camera rig that a spin animates.
struct CameraFraming {
    Vector3 offset;
    /// Pitch, yaw and roll, in degrees.
    Vector3 angles;
    float fov = 0;
    float distance = 0;

    /// Angles do not wrap: from 350 to 10 is the long way round.
    static constexpr CameraFraming Blend(const CameraFraming& from, const CameraFraming& to, float progress) {
        return {Vector3::LerpUnclamped(from.offset, to.offset, progress),
                Vector3::LerpUnclamped(from.angles, to.angles, progress),
                Mathf::LerpUnclamped(from.fov, to.fov, progress),
                Mathf::LerpUnclamped(from.distance, to.distance, progress)};
    }
};

/// `whose` names the owner of the framing in the error, as in "action's".
inline void CheckFraming(std::string_view whose, const CameraFraming& framing) {
    CheckFinite(Format("{0} offset", whose), framing.offset);
    CheckFinite(Format("{0} angles", whose), framing.angles);
    CheckFinite(Format("{0} field of view", whose), framing.fov);
    CheckFinite(Format("{0} distance", whose), framing.distance);
}

} // namespace Vesk
