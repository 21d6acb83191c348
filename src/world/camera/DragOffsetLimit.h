#pragma once

#include "platform/scene/Transform.h"

namespace Vesk {

/// Lets the mouse drag its object over the ground, within limits around the place where it started. Limits the wrong
/// way round bound the offset between them; while a limit is not a number, the object stays where it is.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DragOffsetLimit final : public Component {
public:
    /// Sets the limits to 10 units each way.
    void Init();

    bool EditActive = false;
    float xOffset = 0;
    float yOffset = 0;
    float zOffset = 0;
    /// The limits go by the mouse's axes, so `yMin` and `yMax` bound `zOffset`.
    float xMin = 0;
    float xMax = 0;
    float yMin = 0;
    float yMax = 0;
    /// Kept for content, as is `yOffset`.
    float zMin = 0;
    float zMax = 0;
    TRANSIENT Vector3 org_pos;

private:
    void Start() override { org_pos = transform()->position(); }
    void Update() override;
};

} // namespace Vesk
