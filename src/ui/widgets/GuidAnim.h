#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// A guide finger that slides from one point to another, `_speed` units a frame, and starts over past the end.
class SCRIPT_CLASS("Brenn.Plugins.UI") GuidAnim final : public Component {
public:
    /// Points less than a unit apart leave the finger at the start. A speed below 0 is refused.
    void BeginDrag(Vector3 start, Vector3 end, int speed);
    void Stop() { _beginDrag = false; }

    NO_SCRIPT void Update() override;

private:
    bool _beginDrag = false;
    Vector3 _startPos;
    Vector3 _endPos;
    int _dragTime = 0;
    int _timer = 0;
    int _speed = 5;
};

} // namespace Vesk
