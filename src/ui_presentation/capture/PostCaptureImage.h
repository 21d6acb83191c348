#pragma once

#include "platform/canvas/RawImage.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"
#include "ui_presentation/capture/CaptureBlur.h"

#include <array>

namespace Vesk {

/// A raw image that, on request, waits for the end of the frame, renders every camera into its own texture at a part
/// of the screen's size, blurs it when asked and shows it: the backdrop behind a dialog. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") PostCaptureImage final : public RawImage {
public:
    using UpdateTexCB = Delegate<void(bool succeeded)>;
    using DestroyCB = Delegate<void()>;

    static constexpr int _maxPyramidBlurLevel = 16;
    static constexpr int _downFilterPass = 0;
    static constexpr int _upFilterPass = 1;
    /// The formats that scripts may ask for, by their numbers: 8-bit ARGB and 10-10-10-2 ARGB.
    static constexpr std::array<int, 2> _allowTextureformat{0, 8};

    /// Levels of the blur pyramid, kept between 1 and 16.
    int blurTimes = 2;
    float blurRadius = 1;
    bool useBlur = false;

    /// Captures at the end of this frame; several requests in one frame give one capture each.
    void SetUpdatePostCTexContent(bool withoutBlur = false);
    void SetUpdateTexCB(UpdateTexCB callback) { _updateTexCB = std::move(callback); }
    void SetDestroyCB(DestroyCB callback) { _destroyCB = std::move(callback); }
    void DestroyScreenShot();
    /// Kept until the next capture, which takes the scaled screen size instead.
    void SetTextureSize(int height, int width);
    /// Gives every camera its own target again.
    static void ResetAllCameraTargetTexture();

    /// A fraction of the screen's size, from 0 to 1.
    PROPERTY float currentScale() const { return _currentScale; }
    PROPERTY void setCurrentScale(float scale);
    /// 0 or 8; another number becomes 0, and 8 becomes 0 where the device cannot render it.
    PROPERTY int currentTextureFormat() const { return _currentTextureFormat; }
    PROPERTY void setCurrentTextureFormat(int format);

    NO_SCRIPT const Ref<RenderTexture>& screenShot() const { return _screenShot; }
    /// The engine's format for a script's number.
    NO_SCRIPT static RenderTextureFormat FormatOf(int number);

private:
    void OnFieldsLoaded() override;
    void OnDestroy() override;
    Routine Capture();
    void Shoot();
    bool UpdateTexture();
    void Blur(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination);
    void Tell(bool succeeded);

    int _renderTextureHeight = 0;
    int _renderTextureWidth = 0;
    int _lastRenderTextureHeight = 0;
    int _latsRenderTextureWidth = 0;
    // The scale and the format are stored, so that a layout can give them and a copy keeps what a script chose.
    STORED float _currentScale = 1;
    bool _useBlur = false;
    Ref<RenderTexture> _screenShot;
    Ref<Shader> _captureShader;
    Ref<Material> _captureMaterial;
    std::vector<Ref<Task>> _pending;
    STORED int _currentTextureFormat = 0;
    CaptureBlur::Levels _blurBufferDown;
    CaptureBlur::Levels _blurBufferUp;
    UpdateTexCB _updateTexCB;
    DestroyCB _destroyCB;
};

} // namespace Vesk
