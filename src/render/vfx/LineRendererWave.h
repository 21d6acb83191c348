#pragma once

#include "platform/graphics/LineRenderer.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// A line of points that trails from its object towards a head offset, each point easing towards its place on the
/// straight line plus a sine wave that grows along the line, and a random jitter.
class SCRIPT_CLASS("") LineRendererWave final : public Component {
public:
    /// Points on the line; with none there is nothing to drive.
    int lengthOfLineRenderer = 20;
    /// From the first point to the head, the last point's place on the straight line.
    Vector3 headPoint;
    Vector3 randomRange;
    Vector3 pingPong;
    /// How much the wave grows from one point to the next.
    float waveEnhance = 0.5f;
    float followSpeed = 3;
    /// Zero is taken as 0.001 on first use.
    float waveSpeed = 0.1f;
    /// Points the head along the object's forward axis every frame, `waveLen` away.
    bool follow = false;
    float waveLen = 1;

    NO_SCRIPT const std::vector<Vector3>& points() const { return _linePos; }

private:
    void Start() override;
    void Update() override;

    Ref<LineRenderer> _lineR;
    std::vector<Vector3> _linePos;
};

} // namespace Vesk
