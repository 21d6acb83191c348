#pragma once

#include "platform/graphics/LineRenderer.h"

namespace Vesk {

/// A line along the way that its object has just come, which starts at the object.
class SCRIPT_CLASS("Stage") TrailRenderer final : public LineRenderer {
public:
    TrailRenderer() : LineRenderer(Animated()) {}

    /// How long a point lasts, in seconds of game time, and how far the object moves before it leaves the next.
    float time = 5;
    float minVertexDistance = 0.1f;

    /// Drops the points, so that a jump leaves no streak.
    void Clear();

private:
    void LateUpdate() override;

    /// One for each point.
    std::vector<float> _birthTimes;
};

} // namespace Vesk
