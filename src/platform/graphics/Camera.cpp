/*
 * Works out where a camera draws, its view and projection, and the conversions between world,
 * viewport and screen points. Both matrices are computed anew on each call unless one has been
 * set, and the conversions build on them, so a set matrix affects them too. Enabling and disabling
 * maintain one shared list, which the static lookups read.
 */
#include "platform/graphics/Camera.h"

#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"

namespace Vesk {
namespace {

std::vector<Ref<Camera>> enabledCameras;

} // namespace

Ref<Camera> Camera::main() {
    for (const Ref<Camera>& camera : enabledCameras)
        if (camera->owner().tag == "MainCamera")
            return camera;
    return nullptr;
}

const std::vector<Ref<Camera>>& Camera::allCameras() {
    return enabledCameras;
}

// Replaces all three together, so no second colour or depth texture of an earlier target stays
// behind. `setTargetTexture` relies on this when it passes null for both.
void Camera::SetTargetBuffers(const Ref<RenderTexture>& color, const Ref<RenderTexture>& secondColor,
                              const Ref<RenderTexture>& depthOwner) {
    _targetTexture = color;
    _secondColorTarget = secondColor;
    _depthTarget = depthOwner;
}

// A `rect` of {0.5, 0, 0.5, 1} on a 1280 by 720 target gives {640, 0, 640, 720}.
Rect Camera::pixelRect() const {
    const auto width = float(_targetTexture ? _targetTexture->width() : Screen::width());
    const auto height = float(_targetTexture ? _targetTexture->height() : Screen::height());
    return {rect.x * width, rect.y * height, rect.width * width, rect.height * height};
}

float Camera::aspect() const {
    const Rect pixels = pixelRect();
    // A target area without height gives 1 and not a division by zero.
    return _aspect.value_or(pixels.height > 0 ? pixels.width / pixels.height : 1);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The -1 flips the forward axis: a point 5 units ahead of the object gets z = -5. Only
    // position and rotation enter, so the object's own scale has no effect on the view.
    return _view ? *_view : Matrix4x4::TRS(transform()->position(), transform()->rotation(), {1, 1, -1}).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (_projection)
        return *_projection;
    if (!orthographic)
        return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    // A size of 5 at an aspect of 2 shows 20 units across and 10 up.
    const float halfWidth = orthographicSize * aspect();
    return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 clipPlane) const {
    Matrix4x4 projection = projectionMatrix();
    // The corner of the far plane on the clip plane's positive side, taken back to camera space.
    // Its clip w is 1.
    const Vector4 farCorner = projection.inverse() * Vector4(Mathf::Sign(clipPlane.x), Mathf::Sign(clipPlane.y), 1, 1);
    // Replaces the depth row only, so x, y and w stay as they were. A point on the plane has a dot
    // product of 0 and gets depth -w, the near end. The corner gets 2 - 1 = 1, the far end.
    projection.SetRow(2, clipPlane * (2 / Vector4::Dot(clipPlane, farCorner)) - projection.GetRow(3));
    return projection;
}

Vector3 Camera::WorldToViewportPoint(Vector3 point) const {
    const Vector3 seen = worldToCameraMatrix().MultiplyPoint3x4(point);
    const Vector3 clip = projectionMatrix().MultiplyPoint(seen);
    // The depth comes from camera space and not from the projection, negated because the camera
    // looks along -Z.
    return {clip.x * 0.5f + 0.5f, clip.y * 0.5f + 0.5f, -seen.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 point) const {
    // Solving for x and y at the known depth keeps the precision that inverting the projection would lose.
    const Matrix4x4 projection = projectionMatrix();
    // The point on the view axis at this depth gives the w to multiply by and the offset of an
    // off-centre projection. The two lines below rely on camera x reaching only clip x, and y only
    // clip y.
    const Vector4 axis = projection * Vector4(0, 0, -point.z, 1);
    const float x = ((point.x * 2 - 1) * axis.w - axis.x) / projection.columns[0].x;
    const float y = ((point.y * 2 - 1) * axis.w - axis.y) / projection.columns[1].y;
    return cameraToWorldMatrix().MultiplyPoint3x4({x, y, -point.z});
}

Vector3 Camera::ViewportToScreenPoint(Vector3 point) const {
    const Rect pixels = pixelRect();
    return {pixels.x + point.x * pixels.width, pixels.y + point.y * pixels.height, point.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 point) const {
    const Rect pixels = pixelRect();
    return {(point.x - pixels.x) / pixels.width, (point.y - pixels.y) / pixels.height, point.z};
}

Ray Camera::ViewportPointToRay(Vector3 point) const {
    // The given z is replaced by the near and far distances. Two points give the right direction
    // for both projections: perspective rays spread out, orthographic ones run parallel.
    const Vector3 origin = ViewportToWorldPoint({point.x, point.y, nearClipPlane});
    return {origin, ViewportToWorldPoint({point.x, point.y, farClipPlane}) - origin};
}

void Camera::SetReplacementShader(const Ref<Shader>& shader, std::string tag) {
    _replacementShader = shader;
    _replacementTag = std::move(tag);
}

void Camera::ResetReplacementShader() {
    SetReplacementShader(nullptr, {});
}

void Camera::Render() {
    Graphics::RenderCamera(this);
}

// A camera that is enabled again goes to the end of the list, so `main` may then find another one
// with the same tag.
void Camera::OnEnable() {
    enabledCameras.emplace_back(this);
}

void Camera::OnDisable() {
    RemoveFirst(enabledCameras, Ref(this));
}

} // namespace Vesk
