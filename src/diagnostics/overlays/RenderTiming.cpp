/*
 * Two counters shared by the camera callbacks turn the cameras' separate renders into one GPU
 * interval per frame: the first pre-render issues the plug-in's events, and the last post-render
 * resets the counters for the next frame. Enabling checks for support, joins the callbacks once
 * and starts the log. Disabling stops only the log; the callbacks stay until the component is
 * destroyed.
 */
#include "diagnostics/overlays/RenderTiming.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/RenderTimingPlugin.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

Ref<RenderTiming> RenderTiming::instance() {
    if (!sInstance || sInstance->IsDestroyed()) {
        sInstance = nullptr;
        const Ref<SceneObject> object = SceneObject::Create("RenderTiming");
        SceneObject::DontDestroyOnLoad(object);
        const Ref<RenderTiming> timing = object->AddComponent<RenderTiming>();
        sInstance = timing;
    }
    return sInstance;
}

bool RenderTiming::isSupported() const {
    return RenderTimingPlugin::GetStartTimingFunc() != nullptr;
}

float RenderTiming::deltaTime() const {
    return RenderTimingPlugin::GetTiming();
}

void RenderTiming::Awake() {
    if (!sInstance || sInstance->IsDestroyed())
        sInstance = this;
}

void RenderTiming::OnEnable() {
    bool supported = false;
    // The plug-in query can throw, which counts as unsupported: the component then turns itself
    // off before it joins any callback.
    try {
        supported = isSupported();
    } catch (const std::exception& error) {
        Console::LogError(error.what());
    }
    if (!supported) {
        setEnabled(false);
        return;
    }
    if (!isInitialized)
        Init();
    if (logTiming)
        mLogTask = StartCoroutine(LogTiming());
}

void RenderTiming::Init() {
    // A destroyed timer would never take its callbacks away again.
    EnsureAlive();
    RenderTimingPlugin::SetDebugFunction(DebugCallback);
    // The callbacks hold the component without a count; they are removed when it is destroyed, and before a script's
    // second Init adds them again.
    RemoveCameraCallbacks();
    RenderTiming* const self = this;
    mPreCull = [self](const Ref<Camera>& camera) { self->onPreRender(camera); };
    mPostRender = [self](const Ref<Camera>& camera) { self->onPostRender(camera); };
    Camera::onPreCull += mPreCull;
    Camera::onPostRender += mPostRender;
    isInitialized = true;
}

void RenderTiming::DebugCallback(const char* message) {
    Console::LogWarning(std::string("RenderTimingPlugin: ") + (message ? message : ""));
}

void RenderTiming::onPreRender(const Ref<Camera>&) {
    // With three cameras the count is 0, 1 and 2 on entry, so only the first one issues events.
    // The end event must come before the start event, as it closes the interval opened a frame
    // ago.
    if (mOnPreRenderCnt++ == 0) {
        GL::IssuePluginEvent(RenderTimingPlugin::GetEndTimingFunc(), 0);
        GL::IssuePluginEvent(RenderTimingPlugin::GetStartTimingFunc(), 0);
    }
}

void RenderTiming::onPostRender(const Ref<Camera>&) {
    // At least: a camera can be disabled in the middle of a frame.
    if (++mOnPostRenderCnt >= static_cast<int>(Camera::allCameras().size())) {
        // Both go back together, or the next frame's first camera would not find 0 and no events
        // would be issued.
        mOnPreRenderCnt = 0;
        mOnPostRenderCnt = 0;
    }
}

Routine RenderTiming::LogTiming() {
    while (true) {
        co_await WaitSeconds{1};
        Console::Log(Format("Render time: {0:F3} ms", deltaTime() * 1000));
    }
}

void RenderTiming::OnDisable() {
    if (mLogTask) {
        StopCoroutine(mLogTask);
        mLogTask = nullptr;
    }
}

void RenderTiming::RemoveCameraCallbacks() {
    // The exchange leaves the member empty, so a second call removes nothing.
    if (mPreCull)
        Camera::onPreCull -= std::exchange(mPreCull, {});
    if (mPostRender)
        Camera::onPostRender -= std::exchange(mPostRender, {});
}

void RenderTiming::OnDestroy() {
    RemoveCameraCallbacks();
    // Another timer's end leaves the shared one in place.
    if (sInstance.get() == this)
        sInstance = nullptr;
}

void GoPro::OnDestroy() {
    if (!_active)
        return;
    std::string path = sceneObject()->name();
    // Walks up to the root, putting each parent in front: "C" becomes "B/C", then "A/B/C".
    for (Ref<Transform> parent = transform()->parent(); parent; parent = parent->parent())
        path.insert(0, "/").insert(0, parent->sceneObject()->name());
    ZLogger::Error("{0}", "是谁杀了我 " + path + "\n 记住我的遗言: " + _desc);
}

} // namespace Vesk
