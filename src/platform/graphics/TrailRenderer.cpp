/*
 * Records where the object has been, newest point first, with a birth time beside each position;
 * LateUpdate drops old points before it adds one.
 */
#include "platform/graphics/TrailRenderer.h"

#include "platform/device/Time.h"
#include "platform/scene/Transform.h"

namespace Vesk {

void TrailRenderer::Clear() {
    _positions.clear();
    _birthTimes.clear();
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Scripts and instantiation may have changed the number of points.
    _birthTimes.resize(_positions.size(), now);
    // New points enter at the front, so the oldest is last and the loop can stop at the first that
    // is young enough.
    while (!_birthTimes.empty() && now - _birthTimes.back() > time) {
        _birthTimes.pop_back();
        _positions.pop_back();
    }
    const Vector3 here = transform()->position();
    if (_positions.empty() || Vector3::Distance(here, _positions.front()) > minVertexDistance) {
        _positions.insert(_positions.begin(), here);
        _birthTimes.insert(_birthTimes.begin(), now);
    }
}

} // namespace Vesk
