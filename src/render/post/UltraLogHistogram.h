#pragma once

#include "platform/graphics/ComputeBuffer.h"
#include "platform/math/Vector4.h"

namespace Vesk {

class PostEffectRenderContext;

/// The frame's luminance histogram, counted on the device: 128 bins over log2 luminance from -9 to 9 EV, read from
/// the frame at half resolution. The light meter draws it.
class UltraLogHistogram final : public Object {
public:
    static constexpr int kRangeMin = -9;
    static constexpr int kRangeMax = 9;
    static constexpr int BINS = 128;

    /// Records the clearing and the counting with the context's `exposureHistogram` program.
    PATCHABLE void Generate(PostEffectRenderContext& context);
    /// (1 / 18, 0.5, width, height): the scale and offset that take log2 luminance into 0..1, and the frame's size.
    PATCHABLE static Vector4 GetHistogramScaleOffsetRes(const PostEffectRenderContext& context);
    /// Frees the counters.
    PATCHABLE void Release();

    /// Made on the first `Generate`.
    Ref<ComputeBuffer> data;
};

} // namespace Vesk
