#include "world/camera/DragOffsetLimit.h"

#include "platform/device/Input.h"

namespace Vesk {

void DragOffsetLimit::Init() {
    xMin = yMin = -10;
    xMax = yMax = 10;
}

void DragOffsetLimit::Update() {
    if (!EditActive || Input::touchCount() == 0 || Input::GetTouch(0).hasLifted())
        return;
    xOffset = Mathf::Clamp(xOffset + Input::GetAxis("Mouse X"), xMin, xMax);
    zOffset = Mathf::Clamp(zOffset + Input::GetAxis("Mouse Y"), yMin, yMax);
    transform()->setPosition(org_pos + Vector3(xOffset, 0, zOffset));
}

} // namespace Vesk
