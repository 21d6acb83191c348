#pragma once

#include "platform/media/VideoPlayer.h"

namespace Vesk {

enum class SCRIPT_CLASS("Brenn.BrennEngine.UI") VideoStatus { Free = 1, Prepared, Play, Pause, Stop, Error };
enum class SCRIPT_CLASS("Brenn.BrennEngine.UI") VideoEventType {
    PrepareEvent = 1,
    StartEvent,
    FinishEvent,
    FrameReadyEvent,
    ErrorEvent
};

/// Owns a video player on an object of its own and reports its events to one callback, for the scripts. Every
/// operation but `Init` and `PrepareVideo` does nothing while there is no player. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") XVideoPlayer final : public Object {
public:
    using Callback = Delegate<void(int eventType)>;
    using FrameReadyCallback = Delegate<void(int64_t frameIndex)>;

    ~XVideoPlayer() override;

    /// Makes the object and its player, once; it survives scene changes.
    void Init(const std::string& name);
    int GetVideoStatus() const { return static_cast<int>(_videoStatus); }
    bool IsValid() const { return _vp && !_vp->IsDestroyed(); }
    /// A second call replaces the callback and attaches nothing twice.
    void AddListener(Callback callback);
    /// The callback stays stored.
    void RemoveListener();
    /// Renders into a temporary texture of the size's whole pixels.
    void SetProjectSize(Vector2 size);
    /// Plays the name's variant: its installed file, else its address. Sets the source only when that differs from
    /// the current one.
    void TakeVideoClip(const std::string& name);
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return IsValid() && _vp->isPlaying(); }
    bool IsPaused() const { return IsValid() && _vp->isPaused(); }
    void SetParent(const Ref<SceneObject>& parent);
    Ref<RenderTexture> GetTargetTexture() const { return IsValid() ? _vp->targetTexture : nullptr; }
    /// The next ready frame reports FrameReadyEvent once.
    void SetFrameIndex(int64_t frameIndex);
    int64_t GetFrameIndex() const { return IsValid() ? _vp->frame() : 0; }
    /// Whether the player can seek, which it can once it has opened the video.
    bool CanSetTime() const { return IsValid() && _vp->isPrepared(); }
    /// Seeks, in seconds from the start, when the player can.
    void SetTime(double time);
    double GetTime() const { return IsValid() ? _vp->time() : 0; }
    /// Shows the video on a plane of the camera, or back in a texture; leaving the texture releases it.
    void SetRenderModeCameraPlane(VideoRenderMode renderMode, const Ref<Camera>& camera);
    /// The opacity of the picture on a camera's plane; nothing in the other modes.
    void SetCameraPlaneAlpha(float alpha);
    void SetFrameReadyCallback(FrameReadyCallback callback);
    /// A frame asked for with `SetFrameIndex` that has not come yet is still reported.
    void ClearFrameReadyCallback();
    /// The status is Prepared at once, before the player has opened anything.
    void PrepareVideo();
    void SetEnabled(bool state);
    void SetLoop(bool isLoop);
    void SetSkipOnDrop(bool isSkipOnDrop);
    /// A track that the video does not have is an error.
    void SetDirectAudioMute(int trackIndex, bool isMute);
    void SetDirectAudioVolume(int trackIndex, float volumeValue);
    void SetPlaybackSpeed(float speed);
    void SetCanSendFrameReadyEvents(bool state);
    /// Forgets the callbacks, stops and drops the target; the status is Free again.
    void Reset();
    void ReleaseContent();
    void Dispose();

    NO_SCRIPT const Ref<VideoPlayer>& player() const { return _vp; }

private:
    void Attach();
    void Detach();
    void DropTarget();
    void Raise(VideoEventType type);

    Ref<VideoPlayer> _vp;
    Callback _callback;
    FrameReadyCallback _frameReadyCallback;
    Ref<SceneObject> _go;
    VideoStatus _videoStatus = VideoStatus::Free;
    bool _attached = false;
    bool _frameOnce = false;
    bool _frameEvery = false;
    // The player's events reach this object without a count, so that it can be collected; they are detached first.
    Delegate<void(const Ref<VideoPlayer>&)> _onPrepared, _onStarted, _onFinished;
    Delegate<void(const Ref<VideoPlayer>&, const std::string&)> _onError;
    Delegate<void(const Ref<VideoPlayer>&, int64_t)> _onFrame;
};

} // namespace Vesk
