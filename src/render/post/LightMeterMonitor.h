#pragma once

#include "render/post/Monitor.h"

namespace Vesk {

/// Draws the frame's luminance histogram, which the stack counts while this monitor is requested, as bars over the
/// exposure range with a line at each EV.
class LightMeterMonitor final : public Monitor {
public:
    int width = 512;
    int height = 256;

    /// The context has its resources, with the luminance program.
    PATCHABLE bool ShaderResourcesAvailable(const PostEffectRenderContext& context) const override;
    PATCHABLE void Render(PostEffectRenderContext& context) override;
};

} // namespace Vesk
