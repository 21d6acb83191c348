#include "ui/widgets/GuidAnim.h"

#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "platform/scene/Transform.h"

namespace Vesk {

void GuidAnim::BeginDrag(Vector3 start, Vector3 end, int speed) {
    // Below 0 the finger ran backwards from the start, away from its path, and never came round to start over.
    if (speed < 0)
        throw ArgumentError(Format("A guide finger's speed is units a frame, 0 or more, not {0}", speed));
    _startPos = start;
    _endPos = end;
    _timer = 0;
    _speed = speed;
    const float distance = Vector3::Distance(start, end);
    _dragTime = distance < static_cast<float>(std::numeric_limits<int>::max()) ? static_cast<int>(distance) : 0;
    _beginDrag = true;
}

void GuidAnim::Update() {
    if (!_beginDrag)
        return;
    if (_timer > _dragTime)
        _timer = 0;
    const float share = _dragTime > 0 ? static_cast<float>(_timer) / static_cast<float>(_dragTime) : 0;
    transform()->setLocalPosition(_startPos + (_endPos - _startPos) * share);
    // A speed near the top of an int stops the count at its top, from which the next frame starts over.
    _timer = static_cast<int>(std::min<int64_t>(int64_t{_timer} + _speed, std::numeric_limits<int>::max()));
}

} // namespace Vesk
