#include "ui/widgets/GuidAnim.h"

#include "platform/scene/Transform.h"

namespace Vesk {

void GuidAnim::BeginDrag(Vector3 start, Vector3 end, int speed) {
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
    // A speed that scripts set below 0, or near the ends of an int, wraps round rather than overflowing.
    _timer = static_cast<int>(static_cast<uint32_t>(_timer) + static_cast<uint32_t>(_speed));
}

} // namespace Vesk
