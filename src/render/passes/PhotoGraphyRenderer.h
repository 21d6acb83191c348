#pragma once

#include "render/core/UltraRendererBase.h"
#include "render/passes/PhotoGraphySetting.h"

namespace Vesk {

/// Draws the photo mode's guide lines and a fixed-aspect frame over the picture, after the transparent geometry.
class PhotoGraphyRenderer final : public UltraRenderer<PhotoGraphySetting> {
public:
    static const Ref<PhotoGraphyRenderer>& Instance() { return SharedInstance<PhotoGraphyRenderer>(); }

    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    bool isCameraDepthTextureEnable() const override { return false; }
    PATCHABLE void ExcuteUpdate() override;

    /// Half the height of a 16:9 band as wide as the screen, as a fraction of the screen's height, less the offset;
    /// from 0 to 0.5.
    PATCHABLE static float FixedAspectRatio(int screenWidth, int screenHeight, float ratioOffSet);
};

} // namespace Vesk
