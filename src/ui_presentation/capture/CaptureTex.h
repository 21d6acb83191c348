#pragma once

#include "platform/graphics/Camera.h"
#include "ui_presentation/capture/CaptureBlur.h"

namespace Vesk {

/// Sits on a camera and copies its picture into a texture once after each request, blurred when asked. Main thread
/// only.
class CaptureTex final : public Component, public CameraListener {
public:
    enum class BlurScale { ONE = 0, HALF = 1, QUARTER = 2 };
    using UpdateTexCB = Delegate<void(bool succeeded)>;

    static constexpr float MIN_FLOAT_VALUE = 0.001f;
    static constexpr float NEEDUPDATETC_FLOAT_VALUE = -1;
    static constexpr float NONEEDUPDATETC_FLOAT_VALUE = 1;

    /// Gives whether anything changed; a change, or a new blur strength, asks for a capture.
    bool SetTexConfig(float scale, UpdateTexCB callback, bool useBlur, BlurScale blurScale, int blurTimes,
                      float blurRadius, int textureFormat);
    void SetUpdateTextureContent() { _lastedUpdateTime = NEEDUPDATETC_FLOAT_VALUE; }
    Ref<RenderTexture> GetTex() const { return _texture; }
    /// A copy that the caller owns, or none.
    Ref<RenderTexture> GetDuplicateTex() const;

private:
    void OnPostRender() override;
    /// Tells the callback, when there is one, how the capture went.
    void Tell(bool succeeded);
    void OnDestroy() override;
    void UpdateTexture();

    Ref<Camera> _captureCamera;
    float _scale = 1;
    int _curTextureFormat = 0;
    bool _useBlur = true;
    int _blurTimes = 2;
    float _blurRadius = 1;
    BlurScale _blurScale = BlurScale::ONE;
    float _lastedUpdateTime = NEEDUPDATETC_FLOAT_VALUE;
    UpdateTexCB _updateTexCB;
    Ref<RenderTexture> _texture;
    Ref<Material> _blurMaterial;
    CaptureBlur::Levels _blurBufferDown;
    CaptureBlur::Levels _blurBufferUp;
};

} // namespace Vesk
