#include "world/camera/DragOffsetLimit.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Input.h"

#include <cmath>

namespace Vesk {
namespace {

// Limits set the wrong way round still hold the offset between them, rather than throwing it from one to the other
// every frame.
float Bound(float offset, float a, float b) {
    return Mathf::Clamp(offset, std::fmin(a, b), std::fmax(a, b));
}

} // namespace

void DragOffsetLimit::Init() {
    xMin = yMin = -10;
    xMax = yMax = 10;
}

void DragOffsetLimit::Update() {
    if (!EditActive || Input::touchCount() == 0 || Input::GetTouch(0).hasLifted())
        return;
    // A limit that is no number bounds nothing, and an offset that is none puts the object nowhere: it stays put.
    for (const float limit : {xMin, xMax, yMin, yMax})
        if (std::isnan(limit))
            return ZLogger::Error("[DragOffsetLimit] A limit of {0} is not a number", name());
    const float x = Bound(xOffset + Input::GetAxis("Mouse X"), xMin, xMax);
    const float z = Bound(zOffset + Input::GetAxis("Mouse Y"), yMin, yMax);
    if (!std::isfinite(x) || !std::isfinite(z))
        return ZLogger::Error("[DragOffsetLimit] The offset of {0} is not finite: {1}, {2}", name(), x, z);
    xOffset = x;
    zOffset = z;
    transform()->setPosition(org_pos + Vector3(xOffset, 0, zOffset));
}

} // namespace Vesk
