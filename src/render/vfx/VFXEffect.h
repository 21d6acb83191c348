#pragma once

#include "platform/graphics/Renderer.h"

namespace Vesk {

/// A distortion effect: while enabled, the renderer on its object is drawn only into the pipeline's distortion target,
/// where it writes how far the picture is pushed, and never in the scene. It needs a renderer on its own object.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VFXEffect final : public Component {
public:
    VFXEffect() { SkipFrameCalls(); }

    bool distortion = true;
    PROPERTY const Ref<Renderer>& distortionRenderer() const { return _distortionRenderer; }
    PROPERTY const Ref<Material>& distortionMaterial() const { return _distortionMaterial; }

private:
    void OnEnable() override;
    void OnDisable() override;

    Ref<Renderer> _distortionRenderer;
    Ref<Material> _distortionMaterial;
    bool _isRegistered = false;
};

/// An updater that the pipeline ticks once a frame instead of the engine. A derived class calls `Init` when it starts
/// and `OnDispose` when it ends, which must come before it is destroyed.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VFXSingleton : public Component {
protected:
    VFXSingleton() = default;

    virtual void Init();
    virtual void OnDispose();
    virtual void ExcuteUpdate() {}

private:
    friend class VFXManager;
};

} // namespace Vesk
