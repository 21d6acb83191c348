#pragma once

#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/media/VideoPlayer.h"

#include <memory>

namespace Vesk {

/// A raw image that shows a video's texture, on an object of its own that is made again when a scene change has
/// destroyed it. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") XVideoScreen final : public Object {
public:
    /// Makes the object, once.
    void Init(const std::string& name);
    /// False, with a warning, when the object was gone and has been made again.
    bool KeepValid();
    /// Takes the size of that object's rectangle.
    void AdaptScreen(const Ref<SceneObject>& go);
    void SetParent(const Ref<SceneObject>& go, bool needReset);
    void SetSize(Vector2 size);
    Vector2 GetSize();
    void SetPos(Vector3 pos);
    void SetContent(const Ref<Texture>& tx);
    void ReleaseContent();
    void SetEnabled(bool enabled);

    NO_SCRIPT const Ref<SceneObject>& screenObject() const { return _go; }

private:
    bool Exists() const { return _go && !_go->IsDestroyed(); }
    bool HasScreen() const { return _screen && !_screen->IsDestroyed(); }

    Ref<SceneObject> _go;
    Ref<RectTransform> _goRect;
    Ref<RawImage> _screen;
};

/// Reports the events of a video player that sits in a UI template to separate callbacks. It never starts playback:
/// the scripts play once they hear that the video is prepared.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIVideoPlayerHelper final : public Object {
public:
    using Callback = Delegate<void()>;
    using FrameReady = Delegate<void(int64_t frameIndex)>;

    CONSTRUCTOR static Ref<UIVideoPlayerHelper> Create(const Ref<VideoPlayer>& vp, Callback successCallback,
                                                       Callback finishCallback, Callback errorCallback,
                                                       Callback started);
    ~UIVideoPlayerHelper() override;

    /// Prepares the name's variant: its installed file, else its address. Nothing for nil; an empty name is prepared
    /// as any other, so that its failure reaches the error callback.
    void ChangeUrl(const std::optional<std::string>& url);
    /// Prepares the name's variant from the content server, also when it is installed.
    void PlayOnlineUrl(const std::string& url);
    void SetFrameReadyCallback(FrameReady onFrameReady);
    void ClearFrameReadyCallback();
    void DisposeVideo();

private:
    bool IsValid() const { return _vp && !_vp->IsDestroyed(); }
    void Detach();

    Ref<VideoPlayer> _vp;
    Callback _successCb, _finishCb, _errorCb, _started;
    FrameReady _frameReady;
    bool _attached = false;
    bool _frameAttached = false;
    /// What the handlers reach this helper through; none once it is gone.
    std::shared_ptr<UIVideoPlayerHelper*> _self;
    Delegate<void(const Ref<VideoPlayer>&)> _onPrepared, _onStarted, _onFinished;
    Delegate<void(const Ref<VideoPlayer>&, const std::string&)> _onError;
    Delegate<void(const Ref<VideoPlayer>&, int64_t)> _onFrame;
};

} // namespace Vesk
