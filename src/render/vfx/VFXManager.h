#pragma once

#include "platform/graphics/RenderTexture.h"
#include "render/core/UltraManager.h"
#include "render/vfx/WalkedList.h"

namespace Vesk {

class VFXEffect;
class VFXSingleton;

/// Lets effect components join the pipeline's frame: it ticks the registered updaters, and draws every distortion
/// effect into a reduced two-channel target that the output pass reads as "_DistortionTex" under "DISTORTION". It runs
/// while the frame's quality allows visual effects. The lists do not own their entries, which register themselves.
class VFXManager final : public UltraManager {
public:
    PATCHABLE static Ref<VFXManager> Instance();

    /// Follows the context's `visualEffect`.
    PATCHABLE void InitContext(const Ref<UltraRenderPipelineContext>& context) override;
    /// Hands the distortion target back.
    PATCHABLE void OnDisable() override;

    /// Ticks the updaters in order, reading their count anew at each step, and passing over none when one leaves; an
    /// updater's error ends the loop.
    PATCHABLE void ExcuteUpdate();
    /// Records the distortion pass into the main camera's last buffer.
    PATCHABLE void RenderVFX();

    PATCHABLE void Register(VFXEffect& effect);
    PATCHABLE void Deregister(VFXEffect& effect);
    PATCHABLE void Register(VFXSingleton& updater);
    PATCHABLE void Deregister(VFXSingleton& updater);

    NO_SCRIPT const Ref<RenderTexture>& distortionTexture() const { return _distortionTexture; }

private:
    static inline Ref<VFXManager> _instance;

    WalkedList<VFXEffect> _vfxEffects;
    Ref<RenderTexture> _distortionTexture;
    int _distortionDownScaleFactor = 0;
    WalkedList<VFXSingleton> _vfxSingletons;
};

} // namespace Vesk
