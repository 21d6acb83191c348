#pragma once

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RawImage.h"
#include "platform/graphics/CommandBuffer.h"
#include "render/core/PropertySheet.h"

#include <array>

namespace Vesk {

/// A 3D model in a UI screen. It makes a root object at a place in the world and a child camera that sees only the
/// "UIModel" layer and renders into a temporary target, which a raw image shows through the display material. Scripts
/// put the model under the root, and may blur the picture around a point with the camera's command buffer. Render
/// texture formats are the numbers that scripts use: 0 is 8-bit, 8 is 10-bit, 7 the default and 9 the default HDR
/// one. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIModel final : public Object {
public:
    /// The shader property ids of one level of the blur pyramid.
    struct SCRIPT_CLASS() BlurLevel {
        int down = 0;
        int up = 0;
    };

    static constexpr int MaxBlurLevels = 16;
    static constexpr int MinTargetSide = 128;
    static constexpr int DefaultColorFormat = 7;
    static constexpr int DefaultHDRFormat = 9;
    static inline const Vector3 _defaultCameraLocalPosition{-0.14f, 4, 0.29f};
    static constexpr float _defaultOrthographicSize = 1.5f;
    static constexpr int _defaultCameraDepth = 24;

    CONSTRUCTOR static Ref<UIModel> Create(uint32_t id, const Ref<SceneObject>& parentRoot, int mode, int ratioMode,
                                           int width, int height, int renderTextureFormat, float x, float y, float z,
                                           bool hdr, bool antialiasing, bool useDepth);

    Ref<SceneObject> GetUIModelRoot() const { return _root; }
    Ref<Camera> GetUICamera() const { return _camera; }
    PROPERTY uint32_t index() const { return _index; }
    PROPERTY int mode() const { return _mode; }
    PROPERTY int modelCameraCurTag() const { return _modelCameraCurTag; }
    int _modelCameraCurTag = 0;

    /// Rebuilds the target only when something that it depends on changed; the partial blur is dropped every time.
    void UpdateModelCameraState(int width, int height, int format, bool hdr, bool antialiasing, bool useDepth);
    void UpdateModelCameraState(int width, int height);
    void UpdateModelCameraState(int format);
    void UpdateModelCameraState(bool hdr, bool antialiasing);
    void UpdateModelCameraState(bool useDepth);
    /// Blurs the picture outside a circle of `radius` around (x, y), each from -1 to 1, through `blurTimes` levels
    /// (held to 1 to 16). Throws ArgumentError when the blur shader is missing.
    void UpdateCameraPartialBlurModel(bool usePartial, float radius, int blurTimes, float x, float y);

    void ApplyAsDefaultSettings(int mode, int ratioMode);
    void ResetToDefaultSettings();
    void SetSizeAndPosition(float orthographicSize, Vector3 cameraLocalPosition);
    void ResetSizeAndPosition();
    /// A negative or undefined angle sets the saved default instead.
    void SetCameraFileOfView(float degrees);
    void SetCameraRotation(Vector3 eulerAngles);
    void SetCamerePojectionModel(bool orthographic);
    void SetBgColor(float r, float g, float b);
    void SetBgColor(Color color);

    void SetRawImage(const Ref<RawImage>& image);
    /// Also gives the image the camera's pixel size.
    void AutoSetRawImage(const Ref<RawImage>& image);
    void SetCanvaseCamera(const Ref<Canvas>& canvas);

    void SetActive(bool active);
    bool IsActive() const;
    void HideModel();
    /// Destroys the root with the camera, and gives back the target and the materials; a second call does nothing.
    void Destroy();
    /// A model let go of after its root went with its screen gives its target back.
    ~UIModel() override;

    NO_SCRIPT const Ref<RenderTexture>& target() const { return _cameraFBO; }
    NO_SCRIPT const Ref<CommandBuffer>& commandBuffer() const { return _commandBuffer; }
    NO_SCRIPT const Ref<Material>& material() const { return _material; }

private:
    UIModel() = default;
    void Build(uint32_t id, const Ref<SceneObject>& parentRoot, Vector3 position);
    bool HasCamera() const { return _camera && !_camera->IsDestroyed(); }
    void RebuildTarget(int width, int height, int format, bool hdr, bool antialiasing, bool useDepth);
    void RecordPartialBlur(float radius, int levels, float x, float y);
    /// Points the images that still show the target given back at `target`, and forgets the others.
    void Repoint(const Ref<RenderTexture>& old, const Ref<RenderTexture>& target);

    Ref<RenderTexture> _cameraFBO;
    Ref<Material> _material;
    Ref<SceneObject> _cameraObj;
    Ref<SceneObject> _root;
    Color _backGroundColor;
    Ref<Camera> _camera;
    Ref<CommandBuffer> _commandBuffer;
    int _renderTextureWidth = 0;
    int _renderTextureHeight = 0;
    int _renderTextureFormat = DefaultColorFormat;
    bool _useDepth = true;
    bool _defualtHDR = false;
    bool _defualtAntialiasing = false;
    bool _defaulOrthographic = false;
    int _defualtRenderTextureWidth = 0;
    int _defualtRenderTextureHeight = 0;
    float _defaultFileOfView = 40;
    int _defualtRenderTextureFormat = DefaultColorFormat;
    Color _defaultBackGroundColor{0.50980395f, 0.50980395f, 0.50980395f, 0};
    uint32_t _index = 0;
    int _mode = 0;
    std::array<BlurLevel, MaxBlurLevels> _pyramid{};
    /// Made at the first blur and kept until `Destroy`.
    Ref<PropertySheet> _blurSheet;
    /// The images given the target; a target given back goes to the next view that asks for one of its kind.
    std::vector<Ref<RawImage>> _rawImages;
};

} // namespace Vesk
