#pragma once

#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/RawImage.h"

namespace Vesk {

/// Previews a model camera in a raw image while a model view is laid out: it renders the camera on its object into a
/// temporary texture of `width` by `height`, shows that in `rawImage`, and keeps a canvas of its own in the camera's
/// space for UI placed around the model.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") PreViewUIModel final : public Component {
public:
    int width = 512;
    int height = 512;
    Ref<RawImage> rawImage;

    NO_SCRIPT const Ref<RenderTexture>& renderTexture() const { return _renderTexture; }
    NO_SCRIPT const Ref<SceneObject>& canvasObject() const { return _canvaseGo; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void ReleaseTexture();

    int _width = 512;
    int _height = 512;
    bool _sizeRefused = false;
    Ref<RenderTexture> _renderTexture;
    Ref<Camera> _uimodelCam;
    Ref<Canvas> _uiModelCanvas;
    Ref<CanvasScaler> _uiModelCanvasScaler;
    Ref<SceneObject> _canvaseGo;
};

} // namespace Vesk
