#pragma once

#include "platform/canvas/RawImage.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderTexture.h"

namespace Vesk {

/// A raw image that shows the render pipeline's screen capture: it forwards requests to the pipeline's camera manager
/// and passes the result on. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") CaptureRawImage final : public RawImage {
public:
    using UpdateTexCB = Delegate<void(bool succeeded)>;
    using DestroyCB = Delegate<void()>;

    float captureScale = 1;
    bool useBlur = true;
    int blurTimes = 2;
    float blurRadius = 1;

    /// Captures the picture of this camera, or the last one when the pipeline does not manage it.
    void SetUpdateCTexContent(const Ref<Camera>& camera);
    void SetUpdateTexCB(UpdateTexCB callback) { _updateTexCB = std::move(callback); }
    void SetDestroyCB(DestroyCB callback) { _destroyCB = std::move(callback); }
    /// A copy of the capture that the caller owns, or none.
    Ref<RenderTexture> GetDuplicateRT() const;
    void CleanCapture();

private:
    void OnDestroy() override;

    /// The images showing the pipeline's one capture: it is cleaned on destroy only when no other shows it, so that the
    /// backdrop of a dialog under another stays when the one over it closes.
    static inline std::vector<Ref<CaptureRawImage>> _showingCapture;
    /// Adds an image, if any, to those showing the capture, and drops those that are gone.
    static void ShowsCapture(const Ref<CaptureRawImage>& image);

    UpdateTexCB _updateTexCB;
    DestroyCB _destroyCB;
};

} // namespace Vesk
