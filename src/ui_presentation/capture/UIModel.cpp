/*
 * Shows a 3D model inside UI by rendering a dedicated camera into a temporary texture that raw
 * images display. Create builds the root and camera, obtains the target, makes the display
 * material and then saves the state as defaults, in that order, since each step reads what the one
 * before it set. Changes of size, format, HDR, antialiasing or depth pass through the six-argument
 * UpdateModelCameraState, which swaps the target when needed and clears the command buffer. The
 * partial blur lives in that same buffer, so it has to be recorded again after such a call.
 * Destroy ends the camera before the target goes back to the pool, and later calls find no camera
 * and do nothing.
 */
#include "ui_presentation/capture/UIModel.h"

#include "core/layers/LayerType.h"
#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "ui/tools/PlaceOrDestroy.h"

#include <cmath>

namespace Vesk {

namespace {

constexpr std::string_view DisplayShaderName = "Q5/UI/UIModel";
// Pass numbers in the blur shader. They have to follow the order of the passes there, because
// DrawMesh picks a pass by its index.
constexpr int DownPass = 0;
constexpr int UpPass = 1;
constexpr int CompositePass = 4;

/// The formats that scripts name by number, as the engine numbers them; none for a number that names no target.
std::optional<RenderTextureFormat> FormatOf(int number) {
    switch (number) {
    case 0:
        return RenderTextureFormat::ARGB32;
    case 2:
        return RenderTextureFormat::ARGBHalf;
    case UIModel::DefaultColorFormat:
        return RenderTextureFormat::Default;
    case 8:
        return RenderTextureFormat::ARGB2101010;
    case UIModel::DefaultHDRFormat:
        return RenderTextureFormat::DefaultHDR;
    case 11:
        return RenderTextureFormat::ARGBFloat;
    case 22:
        return RenderTextureFormat::RGB111110Float;
    default:
        return std::nullopt;
    }
}

// False both for a number that FormatOf does not know and for a format the device refuses, so the
// caller needs one fallback for the two cases.
bool CanRenderTo(int number) {
    const std::optional<RenderTextureFormat> format = FormatOf(number);
    return format && Graphics::SupportsRenderTextureFormat(*format);
}

/// The quality settings' multisampling level, 0 for none.
int QualityAntiAliasing() {
    return static_cast<int>(Settings::GetInteger("graphics.antiAliasing", 0));
}

} // namespace

Ref<UIModel> UIModel::Create(uint32_t id, const Ref<SceneObject>& parentRoot, int mode, int ratioMode, int width,
                             int height, int renderTextureFormat, float x, float y, float z, bool hdr,
                             bool antialiasing, bool useDepth) {
    Ref model = Ref<UIModel>::Adopt(new UIModel());
    // ApplyAsDefaultSettings below copies this field into the default colour. Without this line
    // the first save would replace the grey default with an unset colour.
    model->_backGroundColor = model->_defaultBackGroundColor;
    try {
        model->Build(id, parentRoot, {x, y, z});
        // Needs the camera that Build makes: without one this call returns at once and no target
        // is made.
        model->UpdateModelCameraState(width, height, renderTextureFormat, hdr, antialiasing, useDepth);
    } catch (...) {
        // A parent too deep for the model's objects, or a target the device cannot make, would otherwise leave the
        // root, and a camera drawing to the screen.
        if (model->_root && !model->_root->IsDestroyed())
            DestroyImmediate(model->_root);
        // Unwinding drops the only reference to the model. Its destructor then finds the root gone
        // and runs Destroy, which gives back whatever else had been made.
        throw;
    }
    const Ref<Shader> display = ShaderUtils::Find(std::string(DisplayShaderName));
    // Else the model is shown through a plain shader, its background left in, and nobody learns why.
    if (!display)
        ZLogger::Error("[UIModel] The display shader {0} is missing: model {1} is shown unlit", DisplayShaderName, id);
    model->_material = New<Material>(display ? display : Shader::unlit());
    model->_material->setName("UIModel-Shader");
    model->_material->SetFloat("_BackGroundDiff", 0);
    // Comes last because it saves the camera's flags and the target's size and format as they
    // stand after the update above.
    model->ApplyAsDefaultSettings(mode, ratioMode);
    return model;
}

void UIModel::Build(uint32_t id, const Ref<SceneObject>& parentRoot, Vector3 position) {
    const int layer = LayerType::Layer_UIModel_L();
    // Else the camera would look at some other layer, or fail on a bare index.
    if (layer < 0 || layer > 31)
        throw ArgumentError(
            Format("Model {0} cannot be shown: the layers have no \"{1}\"", id, LayerType::Layer_UIModel));
    _index = id;
    const Ref<SceneObject> root = SceneObject::Create("Model" + std::to_string(id));
    if (parentRoot && !parentRoot->IsDestroyed())
        PlaceOrDestroy(root, [&] { root->transform()->SetParent(parentRoot->transform()); });
    // Stored only once the parent is set. If that throws, the handler in Create sees no root and
    // leaves the new object to PlaceOrDestroy.
    _root = root;
    _root->transform()->setPosition(position);

    _cameraObj = SceneObject::Create("model" + std::to_string(id) + "-Camera");
    PlaceOrDestroy(_cameraObj, [&] { _cameraObj->transform()->SetParent(_root->transform(), false); });
    _cameraObj->setLayer(layer);
    _camera = _cameraObj->AddComponent<Camera>();
    _cameraObj->transform()->setLocalPosition(_defaultCameraLocalPosition);
    _camera->farClipPlane = 200;
    _camera->nearClipPlane = 0.1f;
    _cameraObj->transform()->setEulerAngles({13, 0, 0});
    _camera->clearFlags = CameraClearFlags::SolidColor;
    _camera->cullingMask = Layers::Bit(layer);
    _camera->depth = -2;
    _camera->fieldOfView = _defaultFileOfView;
    _camera->orthographicSize = _defaultOrthographicSize;
    _camera->orthographic = false;
    _camera->backgroundColor = _defaultBackGroundColor;
    _commandBuffer = New<CommandBuffer>("UIModel-CommanderBuffer");
    // The buffer is attached once, still empty. Later calls clear and refill this same object, so
    // a blur is switched on or off without touching the camera's list.
    _camera->commandBuffers.Add(CameraEvent::AfterForwardAlpha, _commandBuffer);
    // The ids are looked up once for the largest pyramid, so recording a blur builds no strings.
    // Entry i belongs to the level whose sides are halved i + 1 times.
    for (int i = 0; i < MaxBlurLevels; ++i)
        _pyramid[size_t(i)] = {Shader::PropertyToID("_UI_GrabBlur_Down" + std::to_string(i)),
                               Shader::PropertyToID("_UI_GrabBlur_Up" + std::to_string(i))};
}

void UIModel::UpdateModelCameraState(int width, int height, int format, bool hdr, bool antialiasing, bool useDepth) {
    if (!HasCamera())
        return;
    // HDR overrides the requested number. The check below then applies to format 9, and it is 9,
    // or 7 after a refusal, that is compared and stored.
    if (hdr)
        format = DefaultHDRFormat;
    if (!CanRenderTo(format)) {
        ZLogger::Error("The RenderTextFormat {0} is not support!", format);
        format = DefaultColorFormat;
    }
    // Compares with the size that was asked for, not with the size of the texture, which may be
    // larger.
    const bool changed = !_cameraFBO || width != _renderTextureWidth || height != _renderTextureHeight ||
                         format != _renderTextureFormat || useDepth != _useDepth || _camera->allowHDR != hdr ||
                         _camera->allowMSAA != antialiasing;
    if (changed)
        RebuildTarget(width, height, format, hdr, antialiasing, useDepth);
    // Whatever was recorded drew into the last target and with its sizes.
    _commandBuffer->Clear();
}

void UIModel::RebuildTarget(int width, int height, int format, bool hdr, bool antialiasing, bool useDepth) {
    if (width <= 0 || height <= 0)
        ZLogger::Error("分辨率{0}X{1}不符合尺寸, 使用默认分辨率(128X128)", width, height);
    const int level = QualityAntiAliasing();
    RenderTextureDescriptor descriptor;
    // Each side is raised on its own: a request for 300 by 0 gives 300 by 128, and 100 by 100
    // gives 128 by 128.
    descriptor.width = std::max(width, MinTargetSide);
    descriptor.height = std::max(height, MinTargetSide);
    descriptor.colorFormat = FormatOf(format).value_or(RenderTextureFormat::Default);
    descriptor.depthBufferBits = useDepth ? _defaultCameraDepth : 0;
    // One sample means no multisampling. With a quality level of 4 the target gets 4 samples if
    // antialiasing is asked for and 1 if not; a level of 0 gives 1 either way.
    descriptor.msaaSamples = antialiasing && level > 0 ? level : 1;
    descriptor.sRGB = Graphics::isLinearColorSpace();
    // Taken first: a size that the device cannot make throws, and the view keeps the target and settings it had.
    const Ref<RenderTexture> target = RenderTexture::GetTemporary(descriptor);
    // Camera and images let go of the old target before it returns to the pool, where another view
    // could receive it. The new target was taken while the old one was still held, so the two are
    // different textures.
    if (_cameraFBO) {
        _camera->setTargetTexture(nullptr);
        Repoint(_cameraFBO, target);
        RenderTexture::ReleaseTemporary(std::exchange(_cameraFBO, nullptr));
    }
    _camera->allowHDR = hdr;
    _camera->allowMSAA = antialiasing;
    // The requested size is kept, so that asking again for the same one rebuilds nothing.
    _renderTextureWidth = width;
    _renderTextureHeight = height;
    _renderTextureFormat = format;
    _useDepth = useDepth;
    _cameraFBO = target;
    _cameraFBO->setName("UI-ModelRenderTarget-" + std::to_string(_index));
    _camera->setTargetTexture(_cameraFBO);
}

// The shorter overloads fill in the stored request and the camera's current flags. They check the
// camera first because they read it before the full overload can.
void UIModel::UpdateModelCameraState(int width, int height) {
    if (HasCamera())
        UpdateModelCameraState(width, height, _renderTextureFormat, _camera->allowHDR, _camera->allowMSAA, _useDepth);
}

void UIModel::UpdateModelCameraState(int format) {
    if (HasCamera())
        UpdateModelCameraState(_renderTextureWidth, _renderTextureHeight, format, _camera->allowHDR, _camera->allowMSAA,
                               _useDepth);
}

// Reads nothing from the camera, so the check in the full overload is enough.
void UIModel::UpdateModelCameraState(bool hdr, bool antialiasing) {
    UpdateModelCameraState(_renderTextureWidth, _renderTextureHeight, _renderTextureFormat, hdr, antialiasing,
                           _useDepth);
}

void UIModel::UpdateModelCameraState(bool useDepth) {
    if (HasCamera())
        UpdateModelCameraState(_renderTextureWidth, _renderTextureHeight, _renderTextureFormat, _camera->allowHDR,
                               _camera->allowMSAA, useDepth);
}

// Replaces the earlier recording rather than adding to it. Switching the blur off is therefore
// just the clear.
void UIModel::UpdateCameraPartialBlurModel(bool usePartial, float radius, int blurTimes, float x, float y) {
    if (!_commandBuffer)
        return;
    _commandBuffer->Clear();
    if (!usePartial || !_cameraFBO)
        return;
    // The clamp keeps the level inside the pyramid's 16 entries: 0 becomes 1 and 40 becomes 16.
    RecordPartialBlur(radius, std::clamp(blurTimes, 1, MaxBlurLevels), x, y);
}

void UIModel::RecordPartialBlur(float radius, int levels, float x, float y) {
    static const int duplicate = Shader::PropertyToID("_Deuplicate");
    static const int mainTex = Shader::PropertyToID("_MainTex");
    // The sheet is made again when its material has gone, since the draws below need both.
    if (!_blurSheet || !_blurSheet->material)
        _blurSheet = PropertySheet::Create(UltraRuntimeUtilities::blurShaderName);
    CommandBuffer& buffer = *_commandBuffer;
    const Ref<Material>& material = _blurSheet->material;
    const Ref<MaterialPropertyBlock>& properties = _blurSheet->properties;
    buffer.BeginSample("UIModel-PartialBlur");
    // The pyramid draws are recorded with this fixed spread. The caller's radius enters the same
    // property only before the composite.
    properties->SetFloat("_BlurRadius", 0.1f);

    // Sizes come from the texture itself, since the stored request can be smaller than the target.
    const int width = _cameraFBO->width();
    const int height = _cameraFBO->height();
    buffer.GetTemporaryRT(duplicate, width, height, 0, FilterMode::Bilinear, RenderTextureFormat::Default);
    buffer.Blit(_cameraFBO, duplicate);
    const auto draw = [&](int source, int destination, int pass) {
        buffer.SetGlobalTexture(mainTex, source);
        buffer.SetRenderTarget(destination);
        buffer.DrawMesh(UltraRuntimeUtilities::fullScreenTriangle(), Matrix4x4::identity(), material, 0, pass,
                        properties);
    };
    // Holds the id of the picture drawn last. With 3 levels the path is copy, down 0, down 1, down
    // 2, up 1, up 0, and the composite reads up 0.
    int current = duplicate;
    for (int i = 1; i <= levels; ++i) {
        // A deep level of a small target would have no pixels.
        const int levelWidth = std::max(1, width >> i);
        // For a side of 128, level 3 gives 16 and level 8 would give 0, which is held at 1.
        const int levelHeight = std::max(1, height >> i);
        const BlurLevel& level = _pyramid[size_t(i - 1)];
        buffer.GetTemporaryRT(level.down, levelWidth, levelHeight, 0, FilterMode::Bilinear);
        buffer.GetTemporaryRT(level.up, levelWidth, levelHeight, 0, FilterMode::Bilinear);
        draw(current, level.down, DownPass);
        current = level.down;
    }
    // Starts one level above the smallest, which already holds the last picture. With a single
    // level the loop does not run, and the composite reads down 0.
    for (int i = levels - 2; i >= 0; --i) {
        draw(current, _pyramid[size_t(i)].up, UpPass);
        current = _pyramid[size_t(i)].up;
    }

    // The composite reads the sharp picture from the copy, never from the target that it writes.
    properties->SetFloat("_BlurRadius", radius / 2);
    properties->SetVector("_RoundPos", {std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f), 0, 0});
    UltraRuntimeUtilities::SetRenderTargetWithLoadStoreAction(buffer, _cameraFBO, LoadAction::DontCare,
                                                              StoreAction::Store);
    buffer.SetGlobalTexture(mainTex, current);
    buffer.DrawMesh(UltraRuntimeUtilities::fullScreenQuad(), Matrix4x4::identity(), material, 0, CompositePass,
                    properties);

    buffer.ReleaseTemporaryRT(duplicate);
    // Covers the same levels as the loop that requested them, so each temporary is returned once
    // within the recording.
    for (int i = 0; i < levels; ++i) {
        buffer.ReleaseTemporaryRT(_pyramid[size_t(i)].up);
        buffer.ReleaseTemporaryRT(_pyramid[size_t(i)].down);
    }
    buffer.EndSample("UIModel-PartialBlur");
}

// Makes the present state the one that ResetToDefaultSettings returns to. Without a camera only
// the mode is kept.
void UIModel::ApplyAsDefaultSettings(int mode, int ratioMode) {
    _mode = mode;
    if (!HasCamera())
        return;
    _defualtHDR = _camera->allowHDR;
    _defualtAntialiasing = _camera->allowMSAA;
    _defaultBackGroundColor = _backGroundColor;
    _defualtRenderTextureWidth = _renderTextureWidth;
    _defualtRenderTextureHeight = _renderTextureHeight;
    _defualtRenderTextureFormat = _renderTextureFormat;
    _defaultFileOfView = _camera->fieldOfView;
    _defaulOrthographic = _camera->orthographic;
    // Packs the ratio mode with two flags: ratio mode 2 with HDR and antialiasing gives 2 + 8 + 16
    // = 26. A ratio mode from 0 to 7 stays clear of the flag bits.
    _modelCameraCurTag = ratioMode | (_camera->allowHDR ? 8 : 0) | (_camera->allowMSAA ? 16 : 0);
}

// Goes through the ordinary update, so a recorded partial blur is dropped here too, even when the
// target already matches.
void UIModel::ResetToDefaultSettings() {
    UpdateModelCameraState(_defualtRenderTextureWidth, _defualtRenderTextureHeight, _defualtRenderTextureFormat,
                           _defualtHDR, _defualtAntialiasing, true);
    ResetSizeAndPosition();
    if (HasCamera())
        _camera->backgroundColor = _defaultBackGroundColor;
}

void UIModel::SetSizeAndPosition(float orthographicSize, Vector3 cameraLocalPosition) {
    if (!HasCamera())
        return;
    _cameraObj->transform()->setLocalPosition(cameraLocalPosition);
    _camera->orthographicSize = orthographicSize;
}

void UIModel::ResetSizeAndPosition() {
    SetSizeAndPosition(_defaultOrthographicSize, _defaultCameraLocalPosition);
}

void UIModel::SetCameraFileOfView(float degrees) {
    if (!HasCamera())
        return;
    // NaN needs its own test because comparing it with 0 is false, and it would otherwise reach
    // the camera.
    _camera->fieldOfView = degrees < 0 || std::isnan(degrees) ? _defaultFileOfView : degrees;
}

void UIModel::SetCameraRotation(Vector3 eulerAngles) {
    if (HasCamera())
        _cameraObj->transform()->setEulerAngles(eulerAngles);
}

void UIModel::SetCamerePojectionModel(bool orthographic) {
    if (HasCamera())
        _camera->orthographic = orthographic;
}

void UIModel::SetBgColor(float r, float g, float b) {
    SetBgColor(Color(r, g, b, 1));
}

void UIModel::SetBgColor(Color color) {
    // Kept apart from the camera's colour so that ApplyAsDefaultSettings can save it as the new
    // default.
    _backGroundColor = color;
    if (HasCamera())
        _camera->backgroundColor = color;
}

void UIModel::SetRawImage(const Ref<RawImage>& image) {
    if (!image || image->IsDestroyed())
        return;
    image->setTexture(_cameraFBO);
    image->setMaterial(_material);
    // With the same target on both sides this only prunes: images that are destroyed or now show
    // something else leave the list before it grows.
    Repoint(_cameraFBO, _cameraFBO);
    // An image given twice is listed once.
    if (std::ranges::find(_rawImages, image) == _rawImages.end())
        _rawImages.push_back(image);
}

// Images that were given another texture elsewhere are dropped untouched, so a rebuild does not
// overwrite what they show now.
void UIModel::Repoint(const Ref<RenderTexture>& old, const Ref<RenderTexture>& target) {
    std::erase_if(_rawImages, [&](const Ref<RawImage>& image) {
        if (!image || image->IsDestroyed() || image->texture() != old)
            return true;
        image->setTexture(target);
        // With a null target the images are cleared and forgotten, which empties the list.
        return !target;
    });
}

void UIModel::AutoSetRawImage(const Ref<RawImage>& image) {
    if (!image || image->IsDestroyed() || !HasCamera())
        return;
    SetRawImage(image);
    // Uses the camera's pixel size, which follows its target, so an image for a 100 by 100 request
    // is sized after the enlarged texture.
    if (const Ref<RectTransform> rect = image->sceneObject()->GetComponent<RectTransform>())
        rect->setSizeDelta({float(_camera->pixelWidth()), float(_camera->pixelHeight())});
}

void UIModel::SetCanvaseCamera(const Ref<Canvas>& canvas) {
    if (canvas && !canvas->IsDestroyed() && HasCamera())
        canvas->setWorldCamera(_camera);
}

void UIModel::SetActive(bool active) {
    // The camera is a child of the root, so hiding the root stops its rendering as well; the
    // target is kept for when the model is shown again.
    if (_root && !_root->IsDestroyed())
        _root->SetActive(active);
}

bool UIModel::IsActive() const {
    return _root && !_root->IsDestroyed() && _root->activeSelf();
}

void UIModel::HideModel() {
    SetActive(false);
}

UIModel::~UIModel() {
    // With its root still in the scene the model stays as it is: its camera may yet draw into that target for a
    // screen that shows it.
    if (!_root || _root->IsDestroyed())
        Guarded([this] { Destroy(); });
}

void UIModel::Destroy() {
    // Done while the camera still exists, because destroying the root below takes the camera with
    // it.
    if (_camera && !_camera->IsDestroyed())
        _camera->commandBuffers.Remove(CameraEvent::AfterForwardAlpha, _commandBuffer);
    if (_root && !_root->IsDestroyed())
        DestroyImmediate(_root);
    if (_cameraFBO) {
        // Images are cleared before the release, or they would go on showing a texture that the
        // pool may hand to another view.
        Repoint(_cameraFBO, nullptr);
        RenderTexture::ReleaseTemporary(std::exchange(_cameraFBO, nullptr));
    }
    if (_material && !_material->IsDestroyed())
        DestroyImmediate(_material);
    // The field is emptied before the release, so a repeated call cannot release the sheet twice.
    if (const Ref<PropertySheet> sheet = std::exchange(_blurSheet, nullptr))
        sheet->Release();
    if (_commandBuffer)
        _commandBuffer->Clear();
}

} // namespace Vesk
