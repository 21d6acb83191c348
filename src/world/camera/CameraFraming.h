#pragma once

#include "platform/math/Vector3.h"

namespace Vesk {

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

} // namespace Vesk
