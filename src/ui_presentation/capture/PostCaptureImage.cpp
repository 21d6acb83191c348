#include "ui_presentation/capture/PostCaptureImage.h"

#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/device/Screen.h"
#include "platform/graphics/CameraOrder.h"
#include "platform/graphics/Graphics.h"
#include "platform/math/Mathf.h"
#include "resources/simple/GuardedCall.h"
#include "ui_presentation/capture/CaptureBlur.h"

#include <algorithm>
#include <cmath>

namespace Vesk {
RenderTextureFormat PostCaptureImage::FormatOf(int number) {
    return number == 8 ? RenderTextureFormat::ARGB2101010 : RenderTextureFormat::ARGB32;
}

void PostCaptureImage::OnFieldsLoaded() {
    RawImage::OnFieldsLoaded();
    // A layout's values meet the rules that a script's do.
    setCurrentScale(_currentScale);
    if (const int format = std::exchange(_currentTextureFormat, 0))
        setCurrentTextureFormat(format);
}

void PostCaptureImage::setCurrentScale(float scale) {
    _currentScale = std::clamp(scale, 0.0f, 1.0f);
}

void PostCaptureImage::setCurrentTextureFormat(int format) {
    if (format == _currentTextureFormat)
        return;
    int chosen = std::ranges::find(_allowTextureformat, format) == _allowTextureformat.end() ? 0 : format;
    if (!Graphics::SupportsRenderTextureFormat(FormatOf(chosen)) && Graphics::SupportsRenderTextureFormat(FormatOf(8)))
        chosen = 8;
    if (chosen != _currentTextureFormat)
        _currentTextureFormat = chosen;
    else
        ZLogger::Warning("Not Such Textrueformat");
}

void PostCaptureImage::SetTextureSize(int height, int width) {
    _renderTextureHeight = height;
    _renderTextureWidth = width;
}

void PostCaptureImage::SetUpdatePostCTexContent(bool withoutBlur) {
    useBlur = !withoutBlur;
    std::erase_if(_pending, [](const Ref<Task>& task) { return !task || !task->isRunning(); });
    if (const Ref<Task> task = BaseCoroutineHelper::Instance()->StartCoroutine(Capture()))
        _pending.push_back(task);
}

Routine PostCaptureImage::Capture() {
    co_await EndOfFrame{};
    Shoot();
}

void PostCaptureImage::Shoot() {
    if (!_captureShader)
        _captureShader = ShaderUtils::Find(std::string(CaptureBlur::ShaderName));
    // Without its shader the picture is still taken, only not blurred.
    if (_captureShader && (!_captureMaterial || _captureMaterial->IsDestroyed()))
        _captureMaterial = New<Material>(_captureShader);
    if (!UpdateTexture()) {
        Tell(false);
        return;
    }
    setTexture(_screenShot);
    std::vector<Ref<Camera>> cameras = Camera::allCameras();
    std::ranges::stable_sort(cameras, {}, [](const Ref<Camera>& camera) { return OrderDepth(*camera); });
    std::vector<Ref<RenderTexture>> targets;
    targets.reserve(cameras.size());
    for (const Ref<Camera>& camera : cameras)
        targets.push_back(camera->targetTexture());
    // The canvas that shows this picture may be drawn by these cameras: it must not sample what it draws into, so the
    // cameras draw into a spare target that is copied over afterwards.
    const RenderTextureDescriptor described = _screenShot->descriptor();
    const Ref<RenderTexture> spare =
        RenderTexture::GetTemporary(described.width, described.height, 16, described.colorFormat);
    for (const Ref<Camera>& camera : cameras) {
        if (!camera->enabled())
            continue;
        camera->setTargetTexture(spare);
        camera->Render();
    }
    for (size_t k = 0; k < cameras.size(); ++k)
        cameras[k]->setTargetTexture(targets[k]);
    if (_useBlur && !_captureMaterial)
        ZLogger::Error("[PostCaptureImage] The blur shader {0} is missing: the capture is not blurred",
                       CaptureBlur::ShaderName);
    if (_useBlur && _captureMaterial)
        Blur(spare, _screenShot);
    else
        Graphics::Blit(spare, _screenShot);
    RenderTexture::ReleaseTemporary(spare);
    Tell(true);
}

bool PostCaptureImage::UpdateTexture() {
    // A scale that is not a number gives no picture, where a plain cast would be undefined. The size is that of the
    // screen's picture, which a texture can always be.
    const auto [screenWidth, screenHeight] = Graphics::screenSize();
    const int width = Mathf::ToInt(_currentScale * static_cast<float>(screenWidth));
    const int height = Mathf::ToInt(_currentScale * static_cast<float>(screenHeight));
    _renderTextureWidth = width;
    _renderTextureHeight = height;
    const int shotWidth = useBlur ? width / 2 : width;
    const int shotHeight = useBlur ? height / 2 : height;
    // A picture of no size is no picture: nothing is rendered and the callback hears of the failure.
    if (shotWidth < 1 || shotHeight < 1)
        return false;
    // A format chosen since the picture was made counts as a change too: kept, the picture stayed in the old one.
    if (_screenShot && !_screenShot->IsDestroyed() && width == _latsRenderTextureWidth &&
        height == _lastRenderTextureHeight && useBlur == _useBlur &&
        _screenShot->format() == FormatOf(_currentTextureFormat))
        return true;
    _latsRenderTextureWidth = width;
    _lastRenderTextureHeight = height;
    _useBlur = useBlur;
    if (_screenShot && !_screenShot->IsDestroyed())
        DestroyImmediate(_screenShot);
    _screenShot = New<RenderTexture>(shotWidth, shotHeight, 16, FormatOf(_currentTextureFormat));
    ZLogger::Info("UpdateTex");
    return true;
}

void PostCaptureImage::Blur(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
    CaptureBlur::Run(_captureMaterial, source, destination, blurTimes, blurRadius, FormatOf(_currentTextureFormat),
                     _blurBufferDown, _blurBufferUp);
}

void PostCaptureImage::Tell(bool succeeded) {
    const UpdateTexCB callback = _updateTexCB;
    if (const auto error = GuardedCall(callback, succeeded))
        ZLogger::Error("[PostCaptureImage] UpdateTexCB Error({0})", *error);
}

void PostCaptureImage::DestroyScreenShot() {
    if (_screenShot && !_screenShot->IsDestroyed())
        DestroyImmediate(_screenShot);
    _screenShot = nullptr;
}

void PostCaptureImage::ResetAllCameraTargetTexture() {
    for (const Ref<Camera>& camera : std::vector(Camera::allCameras()))
        camera->setTargetTexture(camera->targetTexture());
}

void PostCaptureImage::OnDestroy() {
    // Every pending capture stops, not only the last one asked for.
    for (const Ref<Task>& task : std::exchange(_pending, {}))
        if (task)
            BaseCoroutineHelper::Instance()->StopCoroutine(task);
    _updateTexCB = nullptr;
    if (_captureMaterial && !_captureMaterial->IsDestroyed())
        DestroyImmediate(_captureMaterial);
    DestroyScreenShot();
    if (const auto error = GuardedCall(std::exchange(_destroyCB, nullptr)))
        ZLogger::Error("{0}", *error);
    Graphic::OnDestroy();
}

} // namespace Vesk
