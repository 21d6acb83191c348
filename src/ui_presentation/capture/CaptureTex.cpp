#include "ui_presentation/capture/CaptureTex.h"

#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/math/Mathf.h"
#include "resources/simple/GuardedCall.h"
#include "ui_presentation/capture/PostCaptureImage.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

bool CaptureTex::SetTexConfig(float scale, UpdateTexCB callback, bool useBlur, BlurScale blurScale, int blurTimes,
                              float blurRadius, int textureFormat) {
    scale = std::min(scale, 1.0f);
    bool changed = false;
    if (scale == _scale && textureFormat == _curTextureFormat && useBlur == _useBlur && blurScale == _blurScale &&
        _texture) {
        if (_useBlur && (blurTimes != _blurTimes || blurRadius != _blurRadius)) {
            _blurTimes = blurTimes;
            _blurRadius = blurRadius;
            SetUpdateTextureContent();
            changed = true;
        }
    } else {
        _scale = scale;
        _curTextureFormat = textureFormat;
        _useBlur = useBlur;
        _blurScale = blurScale;
        _blurTimes = blurTimes;
        _blurRadius = blurRadius;
        UpdateTexture();
        SetUpdateTextureContent();
        changed = true;
    }
    _updateTexCB = std::move(callback);
    if (!_blurMaterial || _blurMaterial->IsDestroyed()) {
        // Without its shader the picture is still copied, only not blurred.
        if (const Ref<Shader> shader = ShaderUtils::Find(std::string(CaptureBlur::ShaderName)))
            _blurMaterial = New<Material>(shader);
        else if (_useBlur)
            ZLogger::Error("[CaptureTex] The blur shader {0} is missing: the capture is not blurred",
                           CaptureBlur::ShaderName);
    }
    return changed;
}

void CaptureTex::UpdateTexture() {
    // A scale that is not a number gives no picture, where a plain cast would be undefined. The size is that of the
    // screen's picture, which a texture can always be.
    const auto [screenWidth, screenHeight] = Graphics::screenSize();
    int width = Mathf::ToInt(_scale * static_cast<float>(screenWidth));
    int height = Mathf::ToInt(_scale * static_cast<float>(screenHeight));
    if (_useBlur && _blurScale == BlurScale::HALF) {
        width /= 2;
        height /= 2;
    } else if (_useBlur && _blurScale == BlurScale::QUARTER) {
        width /= 4;
        height /= 4;
    }
    const RenderTextureFormat format = PostCaptureImage::FormatOf(_curTextureFormat);
    if (!_texture) {
        if (width <= 0 || height <= 0)
            return ZLogger::Error("Create Fail : Current Resolution to low");
        _texture = New<RenderTexture>(width, height, 0, format);
        ZLogger::Info("CreateTex:{0}-w:{1}-h:{2}", _useBlur ? "BlurTex" : "NoramlTex", width, height);
        return;
    }
    if (width <= 0 || height <= 0)
        return ZLogger::Error("UpdateTex Fail : Current Resolution to low");
    DestroyImmediate(_texture);
    _texture = New<RenderTexture>(width, height, 0, format);
    ZLogger::Info("UpdateTex");
}

void CaptureTex::OnPostRender() {
    if (_lastedUpdateTime > MIN_FLOAT_VALUE)
        return;
    _lastedUpdateTime = NONEEDUPDATETC_FLOAT_VALUE;
    if (!_captureCamera)
        _captureCamera = GetComponent<Camera>();
    if (!_texture || _texture->IsDestroyed() || !_captureCamera)
        return Tell(false);
    const Ref<RenderTexture> picture =
        _captureCamera->targetTexture() ? _captureCamera->targetTexture() : Graphics::screen();
    // The copy is stretched into the texture anyway, so a camera that covers no pixels, or more than a texture can
    // hold, still gets one that can be made.
    const Ref<RenderTexture> copy =
        RenderTexture::GetTemporary(std::clamp(_captureCamera->pixelWidth(), 1, Texture::MaxSize),
                                    std::clamp(_captureCamera->pixelHeight(), 1, Texture::MaxSize));
    Graphics::Blit(picture, copy);
    // Targets and the screen share one orientation here, so the plain copy needs no flip.
    if (_useBlur && _blurMaterial)
        CaptureBlur::Run(_blurMaterial, copy, _texture, _blurTimes, _blurRadius,
                         PostCaptureImage::FormatOf(_curTextureFormat), _blurBufferDown, _blurBufferUp);
    else
        Graphics::Blit(copy, _texture);
    RenderTexture::ReleaseTemporary(copy);
    ZLogger::Info("UpdateTexContant");
    Tell(true);
}

void CaptureTex::Tell(bool succeeded) {
    // The callback is a script's and runs inside the camera's rendering, which its error must not end.
    if (const auto error = GuardedCall(_updateTexCB, succeeded))
        ZLogger::Error("[CaptureTex] UpdateTexCB Error({0})", *error);
}

Ref<RenderTexture> CaptureTex::GetDuplicateTex() const {
    if (!_texture || _texture->IsDestroyed())
        return nullptr;
    Ref<RenderTexture> copy = New<RenderTexture>(_texture->descriptor());
    Graphics::Blit(_texture, copy);
    return copy;
}

void CaptureTex::OnDestroy() {
    if (_texture && !_texture->IsDestroyed())
        DestroyImmediate(_texture);
    if (_blurMaterial && !_blurMaterial->IsDestroyed())
        DestroyImmediate(_blurMaterial);
}

} // namespace Vesk
