#pragma once

#include "platform/canvas/RawImage.h"
#include "platform/device/WebCam.h"

namespace Vesk {

/// Shows the device camera in a raw image. It never asks for the camera permission: the scripts do that before they
/// start it. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") WebCamHelper final : public Object {
public:
    /// A size of 0 takes the screen's.
    CONSTRUCTOR static Ref<WebCamHelper> Create(const Ref<RawImage>& webCamRawImage, int webCamWidth, int webCamHeight);

    /// Whether the last start found the permission and a device; every new helper starts at false.
    PROPERTY static bool havePermission() { return _havePermission; }

    void StartCamera();
    /// Stops the camera, also when the image is gone.
    void StopCamera();
    /// The next device, for the running camera or the next start.
    void SwapCamera();
    bool CheckCameraPermission() const;
    void SetRawImageRotate();
    /// (0, 0) while no camera runs.
    Vector2 WebCamTextureSize() const;

    NO_SCRIPT int currentCamIndex() const { return _currentCamIndex; }
    NO_SCRIPT const Ref<WebCamTexture>& webCamTexture() const { return _webCamTexture; }

private:
    static Routine StartTask(Ref<WebCamHelper> helper);
    void BuildTexture();
    bool HasImage() const { return _rawImage && !_rawImage->IsDestroyed(); }

    static inline bool _havePermission = false;
    int _currentCamIndex = 0;
    Ref<WebCamTexture> _webCamTexture;
    Ref<RawImage> _rawImage;
    int _width = 0;
    int _height = 0;
    Ref<Task> _webCamCoroutine;
    Vector3 _rotateVector;
};

} // namespace Vesk
