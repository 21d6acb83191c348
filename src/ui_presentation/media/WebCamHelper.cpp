/*
 * Runs a device camera and shows its picture in a raw image, turned to match the camera's
 * rotation. A start runs as a coroutine that first records whether the permission and a device are
 * there, then builds and plays the texture at the size fixed on creation. Switching cameras goes
 * through the same build step, while stopping clears the image, the texture and the coroutine. The
 * permission flag is static, so helpers share it, and building, rotating and switching all do
 * nothing while it is false.
 */
#include "ui_presentation/media/WebCamHelper.h"

#include "core/game/ScreenResizeHelper.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/canvas/RectTransform.h"
#include "platform/device/Screen.h"

#include <cmath>

namespace Vesk {

Ref<WebCamHelper> WebCamHelper::Create(const Ref<RawImage>& webCamRawImage, int webCamWidth, int webCamHeight) {
    Ref helper = New<WebCamHelper>();
    _havePermission = false;
    // A null image is only logged: the helper is still returned, and its camera can play without
    // being shown.
    if (!webCamRawImage)
        ZLogger::Error("webCamRawImage is null");
    helper->_rawImage = webCamRawImage;
    // Before the watcher has taken the screen's size it has no figures, and the screen's own stand in.
    const Vector2 screen = ScreenResizeHelper::ScreenSize();
    // A watched side that is not finite or is below 1 gives way to the actual one, since 0.5 would
    // be cut to 0; 1280.7 becomes 1280.
    const auto side = [](float watched, int actual) {
        return std::isfinite(watched) && watched >= 1 ? static_cast<int>(watched) : actual;
    };
    helper->_width = webCamWidth == 0 ? side(screen.x, Screen::width()) : webCamWidth;
    helper->_height = webCamHeight == 0 ? side(screen.y, Screen::height()) : webCamHeight;
    return helper;
}

bool WebCamHelper::CheckCameraPermission() const {
    return Permission::HasUserAuthorizedPermission("android.permission.CAMERA");
}

void WebCamHelper::StartCamera() {
    if (_webCamTexture)
        StopCamera();
    // The task holds a reference to the helper, so the helper outlives the coroutine.
    _webCamCoroutine = BaseCoroutineHelper::Instance()->StartCoroutine(StartTask(Ref(this)));
}

Routine WebCamHelper::StartTask(Ref<WebCamHelper> helper) {
    _havePermission = helper->CheckCameraPermission() && !WebCamTexture::devices.empty();
    if (_havePermission)
        helper->BuildTexture();
    co_await EndOfFrame{};
}

void WebCamHelper::BuildTexture() {
    if (!_havePermission)
        return;
    const auto& devices = WebCamTexture::devices;
    if (devices.empty())
        return;
    // The list may have shrunk since the index was chosen.
    if (_currentCamIndex < 0 || _currentCamIndex >= static_cast<int>(devices.size()))
        _currentCamIndex = 0;
    _webCamTexture = New<WebCamTexture>(devices[_currentCamIndex].name, _width, _height, 24);
    if (HasImage()) {
        _rawImage->sceneObject()->SetActive(true);
        _webCamTexture->Play();
        _rawImage->setTexture(_webCamTexture->texture());
    } else {
        _webCamTexture->Play();
    }
    SetRawImageRotate();
}

void WebCamHelper::SetRawImageRotate() {
    if (!_havePermission || !_webCamTexture || !HasImage())
        return;
    const auto& devices = WebCamTexture::devices;
    const bool front = _currentCamIndex < static_cast<int>(devices.size()) && devices[_currentCamIndex].isFrontFacing;
    // A front camera is turned half round the y axis; with a video angle of 90 it gets (0, 180,
    // -90), a back camera (0, 0, -90).
    _rotateVector = {0, front ? 180.0f : 0.0f, -static_cast<float>(_webCamTexture->videoRotationAngle())};
    _rawImage->transform()->setLocalEulerAngles(_rotateVector);
}

void WebCamHelper::SwapCamera() {
    const auto& devices = WebCamTexture::devices;
    if (devices.empty() || !_havePermission)
        return;
    // Wraps round: with two devices, index 1 leads back to 0. The index also moves while no camera
    // plays, and the next build uses it.
    _currentCamIndex = (_currentCamIndex + 1) % static_cast<int>(devices.size());
    if (_webCamTexture && _webCamTexture->isPlaying()) {
        // The old camera stops first, because the build replaces the only reference kept here.
        _webCamTexture->Stop();
        BuildTexture();
    }
}

void WebCamHelper::StopCamera() {
    if (HasImage()) {
        _rawImage->setTexture(nullptr);
        _rawImage->sceneObject()->SetActive(false);
    }
    if (_webCamTexture) {
        _webCamTexture->Stop();
        _webCamTexture = nullptr;
    }
    if (_webCamCoroutine && _webCamCoroutine->isRunning())
        BaseCoroutineHelper::Instance()->StopCoroutine(_webCamCoroutine);
    _webCamCoroutine = nullptr;
}

Vector2 WebCamHelper::WebCamTextureSize() const {
    if (!_webCamTexture || !_webCamTexture->isPlaying())
        return {};
    return {static_cast<float>(_webCamTexture->width()), static_cast<float>(_webCamTexture->height())};
}

} // namespace Vesk
