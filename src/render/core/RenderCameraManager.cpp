#include "render/core/RenderCameraManager.h"

#include "platform/device/Time.h"
#include "platform/graphics/CameraOrder.h"
#include "platform/graphics/Graphics.h"
#include "platform/math/Mathf.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/tasks/AsyncOperation.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRenderPipeline.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {
namespace {

constexpr std::string_view DepthKeyword = UltraRuntimeUtilities::ultraDepthKeyword;

/// Whether the camera is one that light pipelines drive, out of the shared target.
bool IsLightCamera(const UltraCameraData& data, bool isInPipeline) {
    return data.lightPipelines > 0 && !isInPipeline;
}

int WholeDepth(const Ref<UltraCameraData>& data) {
    // Scripts may give a camera a depth beyond the int range, or one that is not a number, which no cast may take.
    return Mathf::ToInt(data->depth());
}

void ClearTarget(UltraCameraData& data) {
    if (const Ref<Camera> camera = data.renderCamera())
        camera->setTargetTexture(nullptr);
}

/// At most the largest texture, which a screen may pass.
int Scaled(float scale, int side) {
    return std::clamp(Mathf::ToInt(scale * float(side)), 1, Texture::MaxSize);
}

} // namespace

void RenderCameraManager::InitContext(const Ref<UltraRenderPipelineContext>& context) {
    UltraManager::InitContext(context);
    setEnabled(true);
}

void RenderCameraManager::OnEnable() {
    for (int i = 0; i < std::ssize(_pyramid); ++i)
        _pyramid[i] = {Shader::PropertyToID(Format("_CaptureBlurMipDown{0}", i)),
                       Shader::PropertyToID(Format("_CaptureBlurMipUp{0}", i))};
}

void RenderCameraManager::OnDisable() {
    for (const Ref<UltraCameraData>& data : _ultraCameraDatas) {
        if (IsLightCamera(*data, _ultraCameraOverrideStateBuffers[data.get()]))
            continue;
        if (const Ref<Camera> camera = data->renderCamera()) {
            camera->setTargetTexture(nullptr);
            camera->depthTextureMode = DepthTextureMode::None;
        }
        data->ClearBuffers();
    }
    // Every camera has just let go of the shared target, so each is bound again by the next frame that takes it in,
    // also when that frame's pipeline still holds a target of its own.
    for (auto& [data, wasInPipeline] : _ultraCameraOverrideStateBuffers)
        wasInPipeline = false;
    if (_ultraRPContext)
        _ultraRPContext->ultraRenderTargetHandle->ReleaseTemporary();
    CleanCapture();
    Shader::DisableKeyword(DepthKeyword);
    AnswerWhileOff();
}

void RenderCameraManager::Register(const Ref<UltraCameraData>& data) {
    // Scripts reach this too: a camera listed twice would keep a place in the stack once it left.
    if (!data || Contains(_ultraCameraDatas, data))
        return;
    _ultraCameraDatas.push_back(data);
    _joined.push_back(data);
    _ultraCameraOverrideStateBuffers[data.get()] = data->activeBufferInUltraRP();
}

void RenderCameraManager::Deregister(const Ref<UltraCameraData>& data) {
    RemoveFirst(_ultraCameraDatas, data);
    RemoveFirst(_joined, data);
    _ultraCameraOverrideStateBuffers.erase(data.get());
}

void RenderCameraManager::ForgetBinding(const UltraCameraData& data) {
    if (const auto found = _ultraCameraOverrideStateBuffers.find(&data);
        found != _ultraCameraOverrideStateBuffers.end())
        found->second = false;
}

float RenderCameraManager::SortCameraDatas() {
    if (_ultraCameraDatas.size() < 2)
        return -1;
    // Cameras of one whole depth compare equal, and among them the list takes the order in which the frame draws
    // them, by depth and those of one depth in the order in which they were enabled: the main camera, the last that
    // renders, shows the picture, and one that another drew after left that other's picture off the screen, or showed
    // the one of the frame before. The sort starts every frame from the order of joining, so that nothing of the depths
    // of earlier frames is kept, and a total order leaves nothing to how the sort runs.
    const std::vector<Ref<Camera>>& enabled = Camera::allCameras();
    _sortScratch.clear();
    for (size_t i = 0; i < _joined.size(); ++i) {
        const Ref<Camera> camera = _joined[i]->renderCamera();
        const auto drawn = std::ranges::find(enabled, camera);
        _sortScratch.push_back({{WholeDepth(_joined[i]), camera ? OrderDepth(*camera) : 0,
                                 static_cast<size_t>(drawn - enabled.begin()), i},
                                _joined[i]});
    }
    std::ranges::sort(_sortScratch, {}, &SortEntry::key);
    for (size_t i = 0; i < _sortScratch.size(); ++i)
        _ultraCameraDatas[i] = std::move(_sortScratch[i].data);
    _sortScratch.clear();
    // The passes place their hidden cameras below this one, which they could not do below no number.
    return OrderDepth(_ultraCameraDatas.front()->depth());
}

void RenderCameraManager::ResetCameraDatasOverrideInRP() {
    for (const Ref<UltraCameraData>& data : _ultraCameraDatas)
        data->overrideInUltraRP = false;
}

void RenderCameraManager::SetCameraDatasOverrideInRP(const std::vector<std::string>& names, bool value) {
    for (const Ref<UltraCameraData>& data : _ultraCameraDatas)
        if (Contains(names, data->dataName))
            data->overrideInUltraRP = value;
}

void RenderCameraManager::SetFakeOrthogonalVP(float size, float aspect) {
    // Nor one that is not a number, which would leave the view of every UI model unusable.
    if (!(size > 0) || !(aspect > 0))
        return;
    _orthogonalSize = size;
    _orthogonalAspect = aspect;
}

void RenderCameraManager::SetCaptureTexConfig(float captureScale, CaptureCallback afterCaptureCallBack, bool useBlur,
                                              int blurTimes, float blurRadius, int ovrriedCaptureCameraIndex) {
    // A scale that is not a number counts as 0, and so takes the least.
    const float scale = captureScale > 0 ? std::min(captureScale, 1.0f) : 0.0f;
    _ovrriedCaptureCameraIndex = ovrriedCaptureCameraIndex;
    _needUpdateCaptureTex = _captureScale != scale || _needUpdateCaptureTex;
    _captureScale = std::max(scale, 0.1f);
    // The pyramid has no more levels than this, and a count below 0 takes none, as 0 does.
    _blurTimes = std::clamp(blurTimes, 0, UltraRuntimeUtilities::kMaxPyramidSize);
    _blurRadius = blurRadius;
    _useBlur = useBlur;
    // A request that has not started yet gives way to this one; its caller still hears, with the next answers, that
    // nothing was captured for it.
    if (std::exchange(_needCapture, true) && _afterCaptureCallBack)
        _supersededCallBacks.push_back(std::move(_afterCaptureCallBack));
    _afterCaptureCallBack = std::move(afterCaptureCallBack);
    if (!_enabled)
        AnswerWhileOff();
}

void RenderCameraManager::CleanCapture() {
    // A capture recorded this frame is gone with its texture, so its callback is told that nothing was captured; so is
    // the caller of a request that had not started, at the next layout of the stack, as one that another replaced.
    if (_needCapture && _afterCaptureCallBack)
        _supersededCallBacks.push_back(std::move(_afterCaptureCallBack));
    _afterCaptureCallBack = nullptr;
    _needCapture = _needUpdateCaptureTex = _lastActiveIsCapture = _captureRecorded = false;
    _ovrriedCaptureCameraIndex = -1;
    UltraRuntimeUtilities::Destroy(std::exchange(_captureTexture, nullptr));
}

Ref<RenderTexture> RenderCameraManager::GetDuplicateTex() const {
    if (!_captureTexture)
        return nullptr;
    Ref<RenderTexture> copy = New<RenderTexture>(_captureTexture->descriptor());
    Graphics::Blit(_captureTexture, copy);
    return copy;
}

int RenderCameraManager::GetCameraIndexDataIndex(const Ref<Camera>& camera) {
    if (!camera)
        return -1;
    SortCameraDatas();
    for (int i = 0; i < std::ssize(_ultraCameraDatas); ++i)
        if (_ultraCameraDatas[i]->renderCamera() == camera)
            return i;
    return -2;
}

Ref<UltraCameraData> RenderCameraManager::RenderCameraStack() {
    const Ref self(this);
    // Each enabled pipeline lays the stack out, so a frame may do it twice. The capture moves on once a frame, and a
    // capture finished in this frame restores the targets for every pipeline of it.
    if (std::exchange(_stackFrame, Time::frameCount()) != Time::frameCount()) {
        _lastActiveIsCapture = false;
        if (_onCapture)
            FinishCapture();
    }
    for (const CaptureCallback& superseded : std::exchange(_supersededCallBacks, {}))
        Guarded([&] { superseded(false); });
    // The callback may have disabled the pipeline, which takes its context back.
    const Ref<UltraRenderPipelineContext> context = _ultraRPContext;
    if (!context || !_enabled)
        return nullptr;
    if (_needCapture)
        StartCapture(*context);

    const StackSurvey survey = SurveyStack();
    UpdateSharedTarget(*context, survey.anyInPipeline);
    RefreshCameras(*context);
    Publish3DView();
    if (survey.mainIndex < 0)
        return nullptr;

    Ref<UltraCameraData> main = _ultraCameraDatas[survey.mainIndex];
    PrepareMain(*context, *main, survey.renderingCount);
    if (_onCapture)
        RecordCapture(*context, survey.mainIndex);
    return main;
}

RenderCameraManager::StackSurvey RenderCameraManager::SurveyStack() {
    StackSurvey survey;
    for (int i = 0; i < std::ssize(_ultraCameraDatas); ++i) {
        UltraCameraData& data = *_ultraCameraDatas[i];
        const bool isInPipeline = data.activeBufferInUltraRP();
        survey.anyInPipeline |= isInPipeline;
        // A light pipeline's camera draws into its own target, and a capture of the screen's picture does not take it.
        if (IsLightCamera(data, isInPipeline))
            continue;
        if (_onCapture ? data.vaildInRendering() : isInPipeline) {
            survey.mainIndex = i;
            ++survey.renderingCount;
        }
        if (_lastActiveIsCapture)
            ClearTarget(data);
    }
    return survey;
}

void RenderCameraManager::UpdateSharedTarget(UltraRenderPipelineContext& context, bool anyInPipeline) {
    UltraRenderTargetHandle& handle = *context.ultraRenderTargetHandle;
    if (_onCapture || anyInPipeline) {
        context.ultraRenderTargetDescChange |= !handle.isRenderTextureCreate;
        context.ultraRenderTargetDescChange |= _onCapture || _lastActiveIsCapture;
        if (context.ultraRenderTargetDescChange)
            RebuildSharedTarget(context);
    } else if (handle.isRenderTextureCreate) {
        // No camera draws into the shared target any more, so it goes back to the pool. A light camera that drew into
        // it is let go of as it leaves, below.
        for (const Ref<UltraCameraData>& data : _ultraCameraDatas)
            if (!IsLightCamera(*data, false))
                ClearTarget(*data);
        handle.ReleaseTemporary();
    }
}

void RenderCameraManager::RefreshCameras(const UltraRenderPipelineContext& context) {
    for (const Ref<UltraCameraData>& data : _ultraCameraDatas) {
        if (const Ref<Camera> camera = data->renderCamera())
            camera->opaqueSortMode = data->sourceOpaqueSortMode;
        data->drawLensFlare = context.drawLensFlare;
        data->onCapture = _onCapture;
        const bool isInPipeline = data->activeBufferInUltraRP();
        bool& wasInPipeline = _ultraCameraOverrideStateBuffers[data.get()];
        const bool hasChanged = std::exchange(wasInPipeline, isInPipeline) != isInPipeline;
        // A light pipeline may have recorded into its camera already this frame, and into the target that its content
        // gave it.
        if (IsLightCamera(*data, isInPipeline) && !hasChanged)
            continue;
        data->ClearBuffers();
        // A camera is bound again only when it joins or leaves the pipeline, or the target changed under it. So is one
        // of the pipeline whose target something else took since, which would leave the screen at the shared target's
        // last picture.
        const Ref<Camera> camera = data->renderCamera();
        const bool hasLostTarget = isInPipeline && context.ultraRenderTargetHandle->isRenderTextureCreate && camera &&
                                   camera->targetTexture() != context.ultraRenderTargetHandle->colorHandle;
        if (hasChanged || hasLostTarget || context.ultraRenderTargetDescChange)
            Bind(*data, context, isInPipeline, context.ultraRenderTargetHandle->isRenderTextureCreate);
    }
}

void RenderCameraManager::PrepareMain(const UltraRenderPipelineContext& context, UltraCameraData& main,
                                      int renderingCount) {
    const Ref<Camera> camera = main.renderCamera();
    if (renderingCount <= 1 && main.cameraFlag() == CameraClearFlags::Depth) {
        // Else the shared target would show the previous frame wherever nothing is drawn.
        camera->opaqueSortMode = OpaqueSortMode::NoDistanceSort;
        main.legacyCommanderBeforeOpaque->ClearRenderTarget(true, true, Color::black());
    }
    camera->depthTextureMode =
        context.renderDepthMode == RenderDepthMode::NativeDepth ? DepthTextureMode::Depth : DepthTextureMode::None;
}

void RenderCameraManager::FinishCapture() {
    // The finished capture is forgotten before the callback, which may ask for the next one with a camera of its own.
    // The restore comes after it, so that a callback that cleans the capture up does not stop the targets being
    // restored.
    const CaptureCallback callback = std::exchange(_capturingCallBack, {});
    const bool recorded = std::exchange(_captureRecorded, false);
    _ovrriedCaptureCameraIndex = -1;
    _onCapture = false;
    if (callback)
        Guarded([&] { callback(recorded); });
    _lastActiveIsCapture = true;
}

void RenderCameraManager::AnswerWhileOff() {
    // Only the layout of the stack answers requests, and without a pipeline there is none: the caller would hear
    // nothing until a pipeline is switched on again, and then of a picture taken long after it asked.
    if (std::exchange(_isOffAnswerDue, true))
        return;
    AsyncOperation::Defer([self = Ref(this)] {
        self->_isOffAnswerDue = false;
        if (!self->_needCapture && !self->_onCapture && self->_supersededCallBacks.empty())
            return;
        // A pipeline that laid the stack out in the last frame, or is switched on, may still take the request up or
        // answer it; this looks again a frame later.
        const Ref<UltraRenderPipeline> pipeline = UltraRenderPipeline::instance();
        if (self->_enabled || self->_stackFrame >= Time::frameCount() - 1 ||
            (pipeline && pipeline->isActiveAndEnabled()))
            return self->AnswerWhileOff();
        if (self->_onCapture)
            self->FinishCapture();
        if (std::exchange(self->_needCapture, false) && self->_afterCaptureCallBack)
            self->_supersededCallBacks.push_back(std::move(self->_afterCaptureCallBack));
        self->_afterCaptureCallBack = nullptr;
        for (const CaptureCallback& unanswered : std::exchange(self->_supersededCallBacks, {}))
            Guarded([&] { unanswered(false); });
    });
}

void RenderCameraManager::StartCapture(const UltraRenderPipelineContext& context) {
    const int width = Scaled(_captureScale, context.screenWidth);
    const int height = Scaled(_captureScale, context.screenHeight);
    // The screen may have changed size in a frame between two captures, which that frame's flag alone does not show.
    if (_needUpdateCaptureTex || !_captureTexture || context.resolutionChange || _captureTexture->width() != width ||
        _captureTexture->height() != height) {
        UltraRuntimeUtilities::Destroy(std::exchange(_captureTexture, nullptr));
        _captureTexture = New<RenderTexture>(width, height, 0);
    }
    _needUpdateCaptureTex = _needCapture = false;
    _onCapture = true;
    // The answer belongs to this capture, whatever is asked for while it is being taken.
    _capturingCallBack = std::move(_afterCaptureCallBack);
}

void RenderCameraManager::RebuildSharedTarget(UltraRenderPipelineContext& context) {
    UltraRenderTargetHandle& handle = *context.ultraRenderTargetHandle;
    handle.ReleaseTemporary();
    // A script may have given its quality volume a scale that is not a number, which no cast may take.
    const int width = _onCapture ? context.screenWidth : Mathf::FloorToInt(context.width * context.renderScale);
    const int height = _onCapture ? context.screenHeight : Mathf::FloorToInt(context.height * context.renderScale);
    const int samples = context.antialiasing == Antialiasing::MutilSamplerAntialiasing2x   ? 2
                        : context.antialiasing == Antialiasing::MutilSamplerAntialiasing4x ? 4
                                                                                           : 1;
    handle.GetTemporary("UltraRP-CustomRenderHandle", width, height, 24,
                        context.hdr ? UltraRuntimeUtilities::defaultHDRRenderTextureFormat()
                                    : RenderTextureFormat::Default,
                        RenderTextureReadWrite::Default, samples, context.renderDepthMode,
                        _onCapture ? RenderTargetMode::NomralNoBindMS : context.renderTargetMode);
    if (context.renderDepthMode == RenderDepthMode::UltraDepth)
        Shader::EnableKeyword(DepthKeyword);
    else
        Shader::DisableKeyword(DepthKeyword);
}

void RenderCameraManager::Bind(UltraCameraData& data, const UltraRenderPipelineContext& context, bool isInPipeline,
                               bool exists) {
    const Ref<Camera> camera = data.renderCamera();
    if (!camera)
        return;
    if (!exists || (!isInPipeline && !(data.vaildInRendering() && _onCapture)))
        return camera->setTargetTexture(nullptr);
    const UltraRenderTargetHandle& handle = *context.ultraRenderTargetHandle;
    const bool hasSecond = context.renderTargetMode == RenderTargetMode::MultiRenderTarget && handle.hasMrt();
    camera->SetTargetBuffers(handle.colorHandle, hasSecond ? handle.mrtColorHandle : nullptr,
                             context.renderDepthMode == RenderDepthMode::UltraDepth ? handle.depthHandle
                                                                                    : handle.colorHandle);
}

void RenderCameraManager::Publish3DView() {
    if (_ultraCameraDatas.empty())
        return;
    const Ref<Camera> camera = _ultraCameraDatas.front()->renderCamera();
    if (!camera)
        return;
    Matrix4x4 projection = camera->projectionMatrix();
    if (!camera->orthographic) {
        const float near = camera->nearClipPlane;
        const float far = camera->farClipPlane;
        projection = Matrix4x4::identity();
        projection.Set(0, 0, 1 / (_orthogonalAspect * _orthogonalSize));
        projection.Set(1, 1, 1 / _orthogonalSize);
        projection.Set(2, 2, -2 / (far - near));
        projection.Set(2, 3, -(far + near) / (far - near));
    }
    // OpenGL's conventions are the ones that projections are made in, so there is nothing to convert.
    Shader::SetGlobalMatrix(LumoUniforms::_Lumo_3DVIEW_MATRIX_VP, projection * camera->worldToCameraMatrix());
}

void RenderCameraManager::RecordCapture(UltraRenderPipelineContext& context, int mainIndex) {
    const int captured =
        _ovrriedCaptureCameraIndex == -1 ? mainIndex : std::clamp(_ovrriedCaptureCameraIndex, 0, mainIndex);
    UltraCameraData& data = *_ultraCameraDatas[captured];
    if (_useBlur)
        RecordBlur(context, *data.legacyCommanderPost);
    else if (captured == mainIndex && context.enablePostEffect()) {
        context.captureAfterPostEffect = true;
        context.ultraTargetCapture = _captureTexture;
    } else {
        data.ultraRPFinalBlit()->Blit(context.ultraRenderTargetHandle->GetShaderResource(), _captureTexture);
    }
    // A camera that does not render runs none of its buffers, so nothing is captured from it.
    _captureRecorded = data.vaildInRendering();
}

void RenderCameraManager::RecordBlur(UltraRenderPipelineContext& context, CommandBuffer& buffer) {
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::blurShaderName);
    sheet.properties->SetFloat(LumoUniforms::_BlurRadius, _blurRadius);
    int width = Scaled(_captureScale, context.screenWidth);
    int height = Scaled(_captureScale, context.screenHeight);
    RenderTargetId source = context.ultraRenderTargetHandle->GetShaderResource();
    const auto draw = [&](const RenderTargetId& destination, int pass) {
        UltraRuntimeUtilities::BlitFullscreenMesh(buffer, source, destination, sheet, pass, FullScreenMesh::Triangle);
    };
    for (int k = 0; k < _blurTimes; ++k) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        buffer.GetTemporaryRT(_pyramid[k].down, width, height, 0, FilterMode::Bilinear);
        buffer.GetTemporaryRT(_pyramid[k].up, width, height, 0, FilterMode::Bilinear);
        draw(_pyramid[k].down, 0);
        source = _pyramid[k].down;
    }
    for (int k = _blurTimes - 2; k >= 0; --k) {
        draw(_pyramid[k].up, 1);
        source = _pyramid[k].up;
    }
    draw(_captureTexture, 1);
    for (int k = 0; k < _blurTimes; ++k) {
        buffer.ReleaseTemporaryRT(_pyramid[k].down);
        buffer.ReleaseTemporaryRT(_pyramid[k].up);
    }
}

} // namespace Vesk
