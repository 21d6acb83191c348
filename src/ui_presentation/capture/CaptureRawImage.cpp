/*
 * Requests a screen capture from the camera manager and shows the answer in this image. The answer
 * arrives later through a callback, which sets the texture, lists the image as showing the capture
 * and then tells the script. That static list is shared by all these images, and OnDestroy
 * consults it before having the capture cleaned.
 */
#include "ui_presentation/capture/CaptureRawImage.h"

#include "core/logging/ZLogger.h"
#include "platform/object/Containers.h"
#include "render/core/RenderCameraManager.h"
#include "resources/simple/GuardedCall.h"

#include <algorithm>

namespace Vesk {

void CaptureRawImage::SetUpdateCTexContent(const Ref<Camera>& camera) {
    const Ref<RenderCameraManager>& manager = RenderCameraManager::Instance();
    int index = manager->GetCameraIndexDataIndex(camera);
    // An index of -1 is passed on without a warning; anything lower is logged and becomes -1.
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
            // The texture is set before the script's callback runs, so the callback already finds
            // it on the image, whether the capture succeeded or not.
            self->setTexture(RenderCameraManager::Instance()->GetCaptureTex());
            ShowsCapture(self);
            // Called through a copy, so the script may set another callback while this one runs.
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

void CaptureRawImage::ShowsCapture(const Ref<CaptureRawImage>& image) {
    // An image that never woke has no destroy of its own to leave the list by: a gone one is dropped here.
    std::erase_if(_showingCapture, [](const Ref<CaptureRawImage>& each) { return !each; });
    // An image is listed once however often it captures, so a single RemoveFirst takes it off.
    if (image && std::ranges::find(_showingCapture, image) == _showingCapture.end())
        _showingCapture.push_back(image);
}

// Unlike OnDestroy, this asks for the clean without checking whether other images show the
// capture.
void CaptureRawImage::CleanCapture() {
    setTexture(nullptr);
    RemoveFirst(_showingCapture, Ref(this));
    RenderCameraManager::Instance()->CleanCapture();
}

void CaptureRawImage::OnDestroy() {
    // This image leaves the list first, or it would count itself as another viewer below.
    RemoveFirst(_showingCapture, Ref(this));
    ShowsCapture(nullptr);
    const Ref<RenderTexture> capture = RenderCameraManager::Instance()->GetCaptureTex();
    const bool isShownElsewhere =
        capture && std::ranges::any_of(_showingCapture, [&](const Ref<CaptureRawImage>& other) {
            // A listed image that has since been given another texture does not keep the capture.
            return other && other->texture() == capture;
        });
    if (!isShownElsewhere)
        RenderCameraManager::Instance()->CleanCapture();
    _updateTexCB = nullptr;
    // Emptied before the call, so the callback cannot run twice.
    if (const auto error = GuardedCall(std::exchange(_destroyCB, nullptr)))
        ZLogger::Error("[CaptureRawImage]Proc DestroyCB Error({0})", *error);
    Graphic::OnDestroy();
}

} // namespace Vesk
