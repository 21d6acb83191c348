#include "ui_presentation/media/XVideoScreen.h"

#include "core/logging/ZLogger.h"
#include "platform/object/Console.h"
#include "ui_presentation/media/VideoVariants.h"

namespace Vesk {

void XVideoScreen::Init(const std::string& name) {
    if (Exists())
        return;
    _go = SceneObject::Create(name);
    _goRect = _go->AddComponent<RectTransform>();
    _screen = _go->AddComponent<RawImage>();
}

bool XVideoScreen::KeepValid() {
    if (Exists())
        return true;
    Init("XVideoScreen");
    ZLogger::Warning("[XVideoScreen]_go is null, auto init");
    return false;
}

void XVideoScreen::AdaptScreen(const Ref<SceneObject>& go) {
    if (!go || go->IsDestroyed())
        return ZLogger::Error("[XVideoScreen]{0} is null", "");
    KeepValid();
    const Ref<RectTransform> rect = go->GetComponent<RectTransform>();
    if (!rect)
        return ZLogger::Error("[XVideoScreen]{0} has no rectangle", go->name());
    _goRect->setSizeDelta(rect->rect().size());
}

void XVideoScreen::SetParent(const Ref<SceneObject>& go, bool needReset) {
    if (!go || go->IsDestroyed())
        return;
    KeepValid();
    _goRect->SetParent(go->transform(), false);
    if (needReset) {
        _goRect->setLocalScale(Vector3::one());
        _goRect->setLocalPosition({});
        _goRect->setSizeDelta({});
    }
}

void XVideoScreen::SetSize(Vector2 size) {
    KeepValid();
    _goRect->setSizeDelta(size);
}

Vector2 XVideoScreen::GetSize() {
    KeepValid();
    return _goRect->sizeDelta();
}

void XVideoScreen::SetPos(Vector3 pos) {
    KeepValid();
    _goRect->setLocalPosition(pos);
}

void XVideoScreen::SetContent(const Ref<Texture>& tx) {
    KeepValid();
    _screen->setTexture(tx);
}

void XVideoScreen::ReleaseContent() {
    // A screen destroyed with its scene has nothing to release.
    if (HasScreen())
        _screen->setTexture(nullptr);
}

void XVideoScreen::SetEnabled(bool enabled) {
    if (HasScreen())
        _screen->setEnabled(enabled);
}

Ref<UIVideoPlayerHelper> UIVideoPlayerHelper::Create(const Ref<VideoPlayer>& vp, Callback successCallback,
                                                     Callback finishCallback, Callback errorCallback,
                                                     Callback started) {
    Ref helper = New<UIVideoPlayerHelper>();
    helper->_vp = vp;
    helper->_successCb = std::move(successCallback);
    helper->_finishCb = std::move(finishCallback);
    helper->_errorCb = std::move(errorCallback);
    helper->_started = std::move(started);
    if (!helper->IsValid())
        return helper;
    vp->playOnAwake = false;
    // A template's player that played as it was made, with no video yet, would fail a moment later, and the error
    // callback would hear of a video that nobody asked for.
    if (vp->url().empty())
        vp->Stop();
    vp->waitForFirstFrame = false;
    vp->aspectRatio = VideoAspectRatio::FitInside;
    // A player calls the handlers of an event as they stood when it began. The callback of another helper on the
    // same player may let go of this one within that round, so its handlers reach it through a cell that its
    // destructor empties. Each callback's error is logged and stays its own: raised into the player, it would cost
    // the handlers after this one, another helper's among them, the event.
    const auto self = std::make_shared<UIVideoPlayerHelper*>(helper.get());
    helper->_self = self;
    const auto call = [self](Callback UIVideoPlayerHelper::*member) {
        if (!*self)
            return;
        const Ref<UIVideoPlayerHelper> held(*self);
        if (const Callback callback = held.get()->*member)
            Guarded(callback);
    };
    helper->_onPrepared = [call](const Ref<VideoPlayer>&) { call(&UIVideoPlayerHelper::_successCb); };
    helper->_onFinished = [call](const Ref<VideoPlayer>&) { call(&UIVideoPlayerHelper::_finishCb); };
    helper->_onStarted = [call](const Ref<VideoPlayer>&) { call(&UIVideoPlayerHelper::_started); };
    helper->_onError = [call](const Ref<VideoPlayer>&, const std::string& message) {
        ZLogger::Error("video prepare error: {0}", message);
        call(&UIVideoPlayerHelper::_errorCb);
    };
    helper->_onFrame = [self](const Ref<VideoPlayer>&, int64_t frame) {
        if (!*self)
            return;
        const Ref<UIVideoPlayerHelper> held(*self);
        if (const FrameReady callback = held->_frameReady)
            Guarded([&] { callback(frame); });
    };
    vp->prepareCompleted += helper->_onPrepared;
    vp->loopPointReached += helper->_onFinished;
    vp->errorReceived += helper->_onError;
    vp->started += helper->_onStarted;
    helper->_attached = true;
    return helper;
}

UIVideoPlayerHelper::~UIVideoPlayerHelper() {
    // A helper that the scripts have let go of hears nothing more from its player.
    if (_self)
        *_self = nullptr;
    if (IsValid())
        Detach();
}

void UIVideoPlayerHelper::Detach() {
    if (_attached) {
        _vp->prepareCompleted -= _onPrepared;
        _vp->loopPointReached -= _onFinished;
        _vp->errorReceived -= _onError;
        _vp->started -= _onStarted;
        _attached = false;
    }
    if (_frameAttached) {
        _vp->frameReady -= _onFrame;
        _frameAttached = false;
    }
}

void UIVideoPlayerHelper::ChangeUrl(const std::optional<std::string>& url) {
    if (!url || !IsValid())
        return;
    _vp->setUrl(VideoVariants::FilePathOrUrl(*url));
    _vp->Prepare();
}

void UIVideoPlayerHelper::PlayOnlineUrl(const std::string& url) {
    if (!IsValid())
        return;
    _vp->setUrl(VideoVariants::Url(url));
    _vp->Prepare();
}

void UIVideoPlayerHelper::SetFrameReadyCallback(FrameReady onFrameReady) {
    if (!IsValid())
        return;
    _frameReady = std::move(onFrameReady);
    if (!_frameAttached) {
        _vp->sendFrameReadyEvents = true;
        _vp->frameReady += _onFrame;
        _frameAttached = true;
    }
}

void UIVideoPlayerHelper::ClearFrameReadyCallback() {
    if (!_frameReady || !IsValid())
        return;
    _vp->frameReady -= _onFrame;
    _frameAttached = false;
    _frameReady = nullptr;
    _vp->sendFrameReadyEvents = false;
}

void UIVideoPlayerHelper::DisposeVideo() {
    if (!IsValid())
        return;
    Detach();
    _frameReady = nullptr;
    _vp->sendFrameReadyEvents = false;
    _vp->Stop();
}

} // namespace Vesk
