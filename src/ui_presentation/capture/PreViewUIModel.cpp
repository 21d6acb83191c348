#include "ui_presentation/capture/PreViewUIModel.h"

#include "core/logging/ZLogger.h"
#include "platform/canvas/Canvas.h"
#include "ui/tools/PlaceOrDestroy.h"

namespace Vesk {

void PreViewUIModel::OnEnable() {
    _uimodelCam = GetComponent<Camera>();
    // Else its image shows an empty picture, and nobody learns why.
    if (!_uimodelCam)
        ZLogger::Error("[PreViewUIModel] {0} has no camera to preview", owner().name());
    const Ref<SceneObject> canvas = SceneObject::Create("UIModelCanvse");
    PlaceOrDestroy(canvas, [&] { canvas->transform()->SetParent(transform(), false); });
    _canvaseGo = canvas;
    if (_uimodelCam)
        _canvaseGo->setLayer(_uimodelCam->sceneObject()->layer());
    _uiModelCanvas = _canvaseGo->AddComponent<Canvas>();
    _uiModelCanvas->setRenderMode(Canvas::Mode::Camera);
    _uiModelCanvas->setWorldCamera(_uimodelCam);
    _uiModelCanvasScaler = _canvaseGo->AddComponent<CanvasScaler>();
    _uiModelCanvasScaler->mode = CanvasScaler::Mode::Match;
    // Shown again, it keeps its picture, and the frames make no new one to tell the new canvas its size. That is the
    // picture's own: a size asked for since may have been refused, and the picture shown before it stays.
    if (_renderTexture)
        _uiModelCanvasScaler->referenceResolution = {float(_renderTexture->width()), float(_renderTexture->height())};
}

void PreViewUIModel::OnDisable() {
    if (_canvaseGo && !_canvaseGo->IsDestroyed())
        Destroy(_canvaseGo);
    _canvaseGo = nullptr;
    _uiModelCanvas = nullptr;
    _uiModelCanvasScaler = nullptr;
}

void PreViewUIModel::Update() {
    if ((_renderTexture || _sizeRefused) && width == _width && height == _height)
        return;
    _width = width;
    _height = height;
    // Taken first: a size that the device cannot make throws once, and the picture shown so far stays. Until the size
    // changes it is not asked for again, also when there is no picture yet.
    _sizeRefused = true;
    const Ref<RenderTexture> texture = RenderTexture::GetTemporary(std::max(1, width), std::max(1, height), 0);
    _sizeRefused = false;
    ReleaseTexture();
    _renderTexture = texture;
    if (_uimodelCam && !_uimodelCam->IsDestroyed())
        _uimodelCam->setTargetTexture(_renderTexture);
    if (rawImage && !rawImage->IsDestroyed()) {
        rawImage->setTexture(_renderTexture);
        if (const Ref<RectTransform> rect = rawImage->sceneObject()->GetComponent<RectTransform>())
            rect->setSizeDelta({float(width), float(height)});
        rawImage->SetMaterialDirty();
    }
    if (_uiModelCanvasScaler)
        _uiModelCanvasScaler->referenceResolution = {float(width), float(height)};
}

void PreViewUIModel::ReleaseTexture() {
    if (!_renderTexture)
        return;
    if (_uimodelCam && !_uimodelCam->IsDestroyed() && _uimodelCam->targetTexture() == _renderTexture)
        _uimodelCam->setTargetTexture(nullptr);
    RenderTexture::ReleaseTemporary(std::exchange(_renderTexture, nullptr));
}

void PreViewUIModel::OnDestroy() {
    ReleaseTexture();
}

} // namespace Vesk
