#pragma once

#include "platform/graphics/Camera.h"

namespace Vesk {

/// Measures the GPU time of whole frames through the GPU-timing plug-in: each frame's first camera closes the last
/// interval and opens the next, so `deltaTime` is the previous full frame's. With `logTiming` it logs that once a
/// second while enabled. Without GPU timing it disables itself when enabled.
class SCRIPT_CLASS() RenderTiming final : public Component {
public:
    using MyDelegate = void (*)(const char* message);

    /// The first one that woke, or a new one on an object of its own that survives scene loads.
    PROPERTY static Ref<RenderTiming> instance();

    PROPERTY bool isSupported() const;
    /// In seconds. Throws when the plug-in is missing.
    PROPERTY float deltaTime() const;

    /// Hands the plug-in its log callback and joins the cameras' callbacks, once however often it runs. Throws once
    /// destroyed.
    void Init();
    NO_SCRIPT static void DebugCallback(const char* message);
    void onPreRender(const Ref<Camera>& camera);
    void onPostRender(const Ref<Camera>& camera);

    bool logTiming = false;

    NO_SCRIPT int preRenderCount() const { return mOnPreRenderCnt; }
    NO_SCRIPT int postRenderCount() const { return mOnPostRenderCnt; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Routine LogTiming();
    void RemoveCameraCallbacks();

    static inline Ref<RenderTiming> sInstance;
    bool isInitialized = false;
    Ref<Task> mLogTask;
    int mOnPreRenderCnt = 0;
    int mOnPostRenderCnt = 0;
    Delegate<void(const Ref<Camera>&)> mPreCull;
    Delegate<void(const Ref<Camera>&)> mPostRender;
};

/// Arms an object so that its destruction is logged as an error, with its path in the hierarchy and the notes left on
/// it, to find who destroys what should stay.
class SCRIPT_CLASS() GoPro final : public Component {
public:
    GoPro() { SkipFrameCalls(); }

    void Active(bool active) { _active = active; }
    /// Notes pile up in order, one a line.
    void Desc(const std::string& desc) { _desc += desc + "\n"; }

private:
    void OnDestroy() override;

    bool _active = false;
    std::string _desc;
};

} // namespace Vesk
