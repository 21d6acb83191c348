#pragma once

#include "platform/graphics/ComputeBuffer.h"
#include "render/post/Monitor.h"

namespace Vesk {

/// Draws how the frame's gamma-space luminance is spread over 256 bins, counted from a half-size copy of the frame.
class HistogramMonitor final : public Monitor {
public:
    static constexpr int kNumBins = 256;
    static constexpr int kThreadGroupSizeX = 16;
    static constexpr int kThreadGroupSizeY = 16;

    int width = 512;
    int height = 256;

    /// The context has its resources, with the gamma program.
    PATCHABLE bool ShaderResourcesAvailable(const PostEffectRenderContext& context) const override;
    bool NeedsHalfRes() const override { return true; }
    /// Also frees the counters.
    PATCHABLE void OnDisable() override;
    PATCHABLE void Render(PostEffectRenderContext& context) override;

    /// The counters, made on the first render; the device fills them.
    const Ref<ComputeBuffer>& data() const { return _data; }

private:
    Ref<ComputeBuffer> _data;
};

} // namespace Vesk
