#include "ui_presentation/capture/CaptureRawImage.h"

#include "core/logging/ZLogger.h"
#include "render/core/RenderCameraManager.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

void CaptureRawImage::SetUpdateCTexContent(const Ref<Camera>& camera) {
    const Ref<RenderCameraManager>& manager = RenderCameraManager::Instance();
    int index = manager->GetCameraIndexDataIndex(camera);
    if (index < -1) {
        ZLogger::WarningNoStack("截屏失败：UltraRP无法管理{0}的RenderTarget", camera ? camera->name() : std::string());
        index = -1;
    }
    const Ref<CaptureRawImage> self(this);
    manager->SetCaptureTexConfig(
        captureScale,
        [self](bool captured) {
            // The image may be gone by the frame in which the pipeline answers.
            if (self->IsDestroyed())
                return;
            self->setTexture(RenderCameraManager::Instance()->GetCaptureTex());
            const UpdateTexCB callback = self->_updateTexCB;
            if (const auto error = GuardedCall(callback, captured))
                ZLogger::Error("[CaptureRawImage]Proc UpdateTexCB Error({0})", *error);
        },
        useBlur, blurTimes, blurRadius, index);
}

Ref<RenderTexture> CaptureRawImage::GetDuplicateRT() const {
    Ref<RenderTexture> copy = RenderCameraManager::Instance()->GetDuplicateTex();
    if (!copy)
        ZLogger::Warning("CaptureTexture Is Null Now");
    return copy;
}

void CaptureRawImage::CleanCapture() {
    setTexture(nullptr);
    RenderCameraManager::Instance()->CleanCapture();
}

void CaptureRawImage::OnDestroy() {
    RenderCameraManager::Instance()->CleanCapture();
    _updateTexCB = nullptr;
    if (const auto error = GuardedCall(std::exchange(_destroyCB, nullptr)))
        ZLogger::Error("[CaptureRawImage]Proc DestroyCB Error({0})", *error);
    Graphic::OnDestroy();
}

} // namespace Vesk
