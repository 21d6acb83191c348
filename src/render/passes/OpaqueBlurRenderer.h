#pragma once

#include "render/core/UltraRendererBase.h"
#include "render/passes/OpaqueBlurSetting.h"

namespace Vesk {

/// Grabs the picture between the opaque and the transparent geometry and blurs it at half and then quarter size; the
/// last level is "_BlurTex", which glass-like materials read.
class OpaqueBlurRenderer final : public UltraRenderer<OpaqueBlurSetting> {
public:
    struct GrabBlurLevel {
        int grabBlur = 0;
        int grabBlurTemp = 0;
    };

    static const Ref<OpaqueBlurRenderer>& Instance() { return SharedInstance<OpaqueBlurRenderer>(); }

    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    bool isCameraDepthTextureEnable() const override { return false; }
    PATCHABLE void OnEnable() override;
    PATCHABLE void ExcuteUpdate() override;

private:
    static inline int _iterations = 2;

    std::vector<GrabBlurLevel> _pyramid;
};

} // namespace Vesk
