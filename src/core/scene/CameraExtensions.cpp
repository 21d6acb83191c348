/*
 * Converts points between the pixels of the whole screen and those of a camera's own image, which
 * may differ in size. A point going into the camera is scaled first and then given to the camera's
 * conversion; a point coming out is converted first and scaled last. No offset is added, so both
 * images are taken to start at the same corner.
 */
#include "core/scene/CameraExtensions.h"

#include "platform/device/Screen.h"

namespace Vesk {

float CameraExtensions::ScreenWidth() {
    return static_cast<float>(Screen::width());
}

float CameraExtensions::ScreenHeight() {
    return static_cast<float>(Screen::height());
}

// With a screen 1920 wide and a camera image 960 wide, x = 480 becomes 240; z is not scaled.
Vector3 CameraExtensions::UltraScreenToCameraScreenPoint(const Ref<Camera>& camera, Vector3 point) {
    return {point.x * static_cast<float>(camera->pixelWidth()) / ScreenWidth(),
            point.y * static_cast<float>(camera->pixelHeight()) / ScreenHeight(), point.z};
}

// The inverse scaling: with the same sizes, 240 becomes 480 again.
Vector3 CameraExtensions::UltraCameraScreenToScreenPoint(const Ref<Camera>& camera, Vector3 point) {
    return {point.x * ScreenWidth() / static_cast<float>(camera->pixelWidth()),
            point.y * ScreenHeight() / static_cast<float>(camera->pixelHeight()), point.z};
}

Vector3 CameraExtensions::UltraViewportToScreenPoint(const Ref<Camera>& camera, Vector3 point) {
    return UltraCameraScreenToScreenPoint(camera, camera->ViewportToScreenPoint(point));
}

Vector3 CameraExtensions::UltraWorldToScreenPoint(const Ref<Camera>& camera, Vector3 point) {
    return UltraCameraScreenToScreenPoint(camera, camera->WorldToScreenPoint(point));
}

Vector3 CameraExtensions::UltraScreenToWorldPoint(const Ref<Camera>& camera, Vector3 point) {
    return camera->ScreenToWorldPoint(UltraScreenToCameraScreenPoint(camera, point));
}

Vector3 CameraExtensions::UltraScreenToViewportPoint(const Ref<Camera>& camera, Vector3 point) {
    return camera->ScreenToViewportPoint(UltraScreenToCameraScreenPoint(camera, point));
}

Ray CameraExtensions::UltraScreenPointToRay(const Ref<Camera>& camera, Vector3 point) {
    return camera->ScreenPointToRay(UltraScreenToCameraScreenPoint(camera, point));
}

} // namespace Vesk
