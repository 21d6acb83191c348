#include "ui_presentation/media/XVideoPlayer.h"

#include "core/logging/ZLogger.h"
#include "platform/math/Mathf.h"
#include "platform/object/Console.h"
#include "ui_presentation/media/VideoVariants.h"

#include <cmath>

namespace Vesk {

XVideoPlayer::~XVideoPlayer() {
    // A helper that the scripts have let go of hears nothing more from its player.
    if (IsValid()) {
        Detach();
        _vp->frameReady -= _onFrame;
    }
}

void XVideoPlayer::Init(const std::string& name) {
    if (_go && !_go->IsDestroyed())
        return;
    // A player destroyed with its object took the handlers with it; the new one has none yet.
    _attached = false;
    _go = SceneObject::Create(name);
    SceneObject::DontDestroyOnLoad(_go);
    _vp = _go->AddComponent<VideoPlayer>();
    _vp->playOnAwake = false;
    // A new player starts playing as it is added, before it can be told not to: with no video yet it would fail, and
    // report that error to the listener a moment later, while the script has still to choose its clip.
    _vp->Stop();
    _vp->waitForFirstFrame = false;
    _vp->aspectRatio = VideoAspectRatio::FitInside;
    XVideoPlayer* const self = this;
    _onPrepared = [self](const Ref<VideoPlayer>&) { self->Raise(VideoEventType::PrepareEvent); };
    _onStarted = [self](const Ref<VideoPlayer>&) { self->Raise(VideoEventType::StartEvent); };
    _onFinished = [self](const Ref<VideoPlayer>&) { self->Raise(VideoEventType::FinishEvent); };
    _onError = [self](const Ref<VideoPlayer>&, const std::string& message) {
        ZLogger::Error("[XVideoPlayer]video prepare error: {0}", message);
        self->_videoStatus = VideoStatus::Error;
        self->Raise(VideoEventType::ErrorEvent);
    };
    _onFrame = [self](const Ref<VideoPlayer>&, int64_t frame) {
        // The callbacks may reset or release this object: it is held for the call. Both are told of the frame: an
        // error in the one-shot report is logged, and the per-frame callback still hears of that frame.
        const Ref<XVideoPlayer> held(self);
        if (std::exchange(self->_frameOnce, false))
            Guarded([&] { self->Raise(VideoEventType::FrameReadyEvent); });
        if (self->_frameEvery && self->_frameReadyCallback) {
            const FrameReadyCallback callback = self->_frameReadyCallback;
            callback(frame);
        }
    };
    _vp->frameReady += _onFrame;
}

void XVideoPlayer::Raise(VideoEventType type) {
    if (!_callback)
        return;
    const Ref<XVideoPlayer> held(this);
    const Callback callback = _callback;
    callback(static_cast<int>(type));
}

void XVideoPlayer::Attach() {
    if (_attached || !IsValid())
        return;
    _vp->prepareCompleted += _onPrepared;
    _vp->started += _onStarted;
    _vp->loopPointReached += _onFinished;
    _vp->errorReceived += _onError;
    _attached = true;
}

void XVideoPlayer::Detach() {
    _frameOnce = false;
    if (!_attached)
        return;
    _vp->prepareCompleted -= _onPrepared;
    _vp->started -= _onStarted;
    _vp->loopPointReached -= _onFinished;
    _vp->errorReceived -= _onError;
    _attached = false;
}

void XVideoPlayer::AddListener(Callback callback) {
    if (!IsValid())
        return;
    _callback = std::move(callback);
    Attach();
}

void XVideoPlayer::RemoveListener() {
    if (IsValid())
        Detach();
}

void XVideoPlayer::DropTarget() {
    if (!IsValid() || !_vp->targetTexture)
        return;
    const Ref<RenderTexture> target = std::exchange(_vp->targetTexture, nullptr);
    RenderTexture::ReleaseTemporary(target);
}

void XVideoPlayer::SetProjectSize(Vector2 size) {
    if (!IsValid())
        return;
    // Taken first: a size that the device cannot make throws, and the player keeps the target it had. A size that is
    // not a number counts as none, where a plain cast would be undefined.
    const Ref<RenderTexture> target =
        RenderTexture::GetTemporary(std::max(1, Mathf::ToInt(size.x)), std::max(1, Mathf::ToInt(size.y)), 0);
    DropTarget();
    _vp->targetTexture = target;
}

void XVideoPlayer::TakeVideoClip(const std::string& name) {
    if (!IsValid())
        return;
    std::string source = VideoVariants::FilePathOrUrl(name);
    if (_vp->url() != source)
        _vp->setUrl(std::move(source));
}

void XVideoPlayer::Play() {
    if (!IsValid())
        return;
    _videoStatus = VideoStatus::Play;
    _vp->Play();
}

void XVideoPlayer::Pause() {
    if (!IsValid())
        return;
    _videoStatus = VideoStatus::Pause;
    _vp->Pause();
}

void XVideoPlayer::Stop() {
    if (!IsValid())
        return;
    _videoStatus = VideoStatus::Stop;
    _vp->Stop();
}

void XVideoPlayer::SetParent(const Ref<SceneObject>& parent) {
    if (!IsValid() || !parent)
        return;
    _go->transform()->SetParent(parent->transform(), false);
    _go->transform()->setLocalScale(Vector3::one());
    _go->transform()->setLocalPosition({});
}

void XVideoPlayer::SetFrameIndex(int64_t frameIndex) {
    if (!IsValid())
        return;
    _vp->setFrame(frameIndex);
    _frameOnce = true;
    _vp->sendFrameReadyEvents = true;
}

void XVideoPlayer::SetTime(double time) {
    if (CanSetTime())
        _vp->setTime(time);
}

void XVideoPlayer::SetRenderModeCameraPlane(VideoRenderMode renderMode, const Ref<Camera>& camera) {
    if (!IsValid())
        return;
    if (_vp->renderMode == VideoRenderMode::RenderTexture)
        DropTarget();
    _vp->renderMode = renderMode;
    _vp->targetCamera = camera;
}

void XVideoPlayer::SetCameraPlaneAlpha(float alpha) {
    if (IsValid() &&
        (_vp->renderMode == VideoRenderMode::CameraFarPlane || _vp->renderMode == VideoRenderMode::CameraNearPlane))
        _vp->targetCameraAlpha = alpha;
}

void XVideoPlayer::SetFrameReadyCallback(FrameReadyCallback callback) {
    if (!IsValid())
        return;
    _frameReadyCallback = std::move(callback);
    _frameEvery = true;
    _vp->sendFrameReadyEvents = true;
}

void XVideoPlayer::ClearFrameReadyCallback() {
    if (!IsValid())
        return;
    _frameEvery = false;
    _frameReadyCallback = nullptr;
    // A frame asked for with SetFrameIndex that has not come yet is still reported once.
    _vp->sendFrameReadyEvents = _frameOnce;
}

void XVideoPlayer::PrepareVideo() {
    _videoStatus = VideoStatus::Prepared;
    if (IsValid())
        _vp->Prepare();
}

void XVideoPlayer::SetEnabled(bool state) {
    if (IsValid())
        _vp->setEnabled(state);
}

void XVideoPlayer::SetLoop(bool isLoop) {
    if (IsValid())
        _vp->isLooping = isLoop;
}

void XVideoPlayer::SetSkipOnDrop(bool isSkipOnDrop) {
    if (IsValid())
        _vp->skipOnDrop = isSkipOnDrop;
}

void XVideoPlayer::SetDirectAudioMute(int trackIndex, bool isMute) {
    if (IsValid())
        _vp->SetDirectAudioMute(trackIndex, isMute);
}

void XVideoPlayer::SetDirectAudioVolume(int trackIndex, float volumeValue) {
    if (IsValid())
        _vp->SetDirectAudioVolume(trackIndex, volumeValue);
}

void XVideoPlayer::SetPlaybackSpeed(float speed) {
    if (IsValid())
        _vp->setPlaybackSpeed(speed);
}

void XVideoPlayer::SetCanSendFrameReadyEvents(bool state) {
    if (IsValid())
        _vp->sendFrameReadyEvents = state;
}

void XVideoPlayer::Reset() {
    if (!IsValid())
        return;
    _callback = nullptr;
    Detach();
    ClearFrameReadyCallback();
    _vp->Stop();
    DropTarget();
    _videoStatus = VideoStatus::Free;
}

void XVideoPlayer::ReleaseContent() {
    DropTarget();
}

void XVideoPlayer::Dispose() {
    if (!IsValid())
        return;
    Reset();
    _vp->frameReady -= _onFrame;
    DestroyImmediate(std::exchange(_go, nullptr));
    _vp = nullptr;
}

} // namespace Vesk
