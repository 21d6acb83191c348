#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// How the camera rig places the camera at each update.
enum class SCRIPT_CLASS("Brenn.BrennEngine.Game") CameraState {
    Default,  ///< Stays where it is, turned by the stored angles.
    Lock,     ///< Stays where it is, and looks at the target.
    God,      ///< At a world-space offset from the caster, turned by the stored angles.
    Shoulder, ///< At an offset in the caster's own frame, turned as the caster is.
    Focus,    ///< At an offset along the line from caster to target, and looks at the target.
};

} // namespace Vesk
