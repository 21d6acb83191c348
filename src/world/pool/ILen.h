#pragma once

#include "platform/scene/Transform.h"

namespace Vesk {

/// A pool requester's distance, which sets its priority: nearer is served first, and 0 comes before everything.
class SCRIPT_INTERFACE("Brenn.BrennEngine.Game") ILen {
public:
    virtual ~ILen() = default;

    /// The distance in world units to `tr`, the caster anchor of the camera rig. `tr` is none without a rig.
    virtual float GetLen(const Ref<Transform>& tr) = 0;
};

} // namespace Vesk
