#pragma once

#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "render/core/UltraRenderPipelineContext.h"

namespace Vesk {

/// A scene pass. Passes are singletons that serve whichever pipeline is enabled; each frame the pipeline hands one the
/// context and its setting, switches it on or off by that setting, and has it record.
class UltraRendererBase : public Object {
public:
    virtual void InitContext(const Ref<UltraRenderPipelineContext>& context) { _ultraRPContext = context; }
    /// Whether it records this frame.
    virtual bool active() const = 0;
    /// Whether this frame needs a scene depth texture for it. Asked also while it is not active.
    virtual bool isCameraDepthTextureEnable() const = 0;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual UltraRendererSetting* GetSetting() const = 0;
    /// Records into the main camera's buffers.
    virtual void ExcuteUpdate() {}
    /// Just before and after the pipeline's own camera renders.
    virtual void ExcutePreRender() {}
    virtual void ExcutePostRender() {}

    /// Takes the setting of its own class from the frame's profile, and the context.
    NO_SCRIPT virtual void InitSettingsFrom(const UltraRendererProfile& profile,
                                            const Ref<UltraRenderPipelineContext>& context) = 0;

    /// Forgets the context if it is that one.
    void Detach(const UltraRenderPipelineContext& context) {
        if (_ultraRPContext.get() == &context)
            _ultraRPContext = nullptr;
    }

    /// Switches the pass on or off for one pipeline. The pipelines that are enabled together share it: it is set up
    /// when the first of them switches it on and torn down when the last switches it off, so that a second one neither
    /// makes its cameras and buffers again beside the first's nor takes them from a pipeline that still draws with
    /// them.
    NO_SCRIPT void SwitchOn() {
        if (_switchedOn++ == 0)
            OnEnable();
    }
    NO_SCRIPT void SwitchOff() {
        if (_switchedOn > 0 && --_switchedOn == 0)
            OnDisable();
    }

protected:
    /// Gives the pass's hidden camera `depth`, below the camera of the pipeline that updates the pass, unless another
    /// pipeline gave it a lower one in this frame: it draws what every pipeline's cameras read in the same frame, so it
    /// renders before all of them.
    void PlaceHiddenCamera(Camera& camera, float depth) {
        if (std::exchange(_hiddenCameraFrame, Time::frameCount()) != Time::frameCount() || depth < camera.depth)
            camera.depth = depth;
    }

    Ref<UltraRenderPipelineContext> _ultraRPContext;

private:
    /// How many pipelines have it switched on.
    int _switchedOn = 0;
    /// The frame in which the hidden camera was last placed.
    int _hiddenCameraFrame = -1;
};

/// A scene pass over its settings class.
template <std::derived_from<UltraRendererSetting> T>
class UltraRenderer : public UltraRendererBase {
public:
    UltraRendererSetting* GetSetting() const override { return _rendererSetting.get(); }

    void InitSettings(const Ref<T>& setting, const Ref<UltraRenderPipelineContext>& context) {
        _rendererSetting = setting;
        InitContext(context);
    }
    void InitSettings(const Ref<T>& setting) { _rendererSetting = setting; }
    /// A query of its own beside the base's property, and always false; scripts see both names.
    bool IsCameraDepthTextureEnable() const { return false; } // NOLINT(bugprone-virtual-near-miss)

    void InitSettingsFrom(const UltraRendererProfile& profile,
                          const Ref<UltraRenderPipelineContext>& context) override {
        InitSettings(Ref<T>(static_cast<T*>(profile.Find(typeid(T)))), context);
    }

    /// The setting handed in this frame; it belongs to a profile.
    Ref<T> _rendererSetting;
};

} // namespace Vesk
