#pragma once

#include "render/post/PostEffectRenderer.h"

namespace Vesk {

/// Darkens creases and corners where nearby geometry hides the sky: for each pixel, the depth texture is searched
/// along a few screen directions for surfaces that rise above it. It runs before the transparent geometry, so glass and
/// particles stay unshaded.
class SCRIPT_CLASS("Brenn.Plugins.Extend") DirectionalOcclusion final
    : public PostEffectSettingsOf<DirectionalOcclusion> {
public:
    static constexpr std::string_view kTypeName = "DirectionalOcclusion";

    /// How much the occlusion darkens, 0 to 1; the effect is off at 0.
    FloatParameter intensity{0.0f};
    /// The reach of the search in world units, 1 or more.
    FloatParameter radius{1.0f};
    /// Directions searched around each pixel.
    IntParameter sliceCount{4};
    /// Steps along each direction.
    IntParameter samplersPerSlice{8};

    NO_SCRIPT bool IsEnabledAndSupported(const PostEffectRenderContext& context) const override {
        return enabled.value && intensity.value > 0;
    }
    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&intensity, &radius, &sliceCount, &samplersPerSlice});
    }
};

/// Draws the occlusion into a frame-sized target, then darkens the frame's colour by it.
class DirectionalOcclusionRenderer final : public PostEffectRendererOf<DirectionalOcclusion> {
public:
    bool CameraDepthTextureEnable() const override { return true; }
    /// Reads the context's source and writes its destination, which the stack makes the frame's colour target.
    PATCHABLE void Render(PostEffectRenderContext& context) override;
};

} // namespace Vesk
