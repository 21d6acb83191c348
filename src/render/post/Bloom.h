#pragma once

#include "render/post/PostEffectRenderer.h"
#include "render/post/TargetPyramid.h"

#include <array>

namespace Vesk {

class PropertySheet;

/// Makes bright areas glow: a pyramid of halved copies of the bright parts, blended back up and added by the uber pass.
/// V1 prefilters into a target of its own and samples with boxes; V2 folds the prefilter into its first halving,
/// samples with 13 taps down and a tent up, and can stretch the glow.
class SCRIPT_CLASS("Brenn.Plugins.Extend") Bloom final : public PostEffectSettingsOf<Bloom> {
public:
    static constexpr std::string_view kTypeName = "Bloom";

    BloomVersionParameter bloomVersion{BloomVersion::V1};
    /// 1 to 10 in the editor.
    FloatParameter preFilterClamp{1.0f};
    /// The effect runs only above 0.
    FloatParameter intensity{0.0f};
    /// In gamma space.
    FloatParameter threshold{1.0f};
    /// 0 to 1.
    FloatParameter softKnee{0.5f};
    /// The brightest source value, in gamma space.
    FloatParameter clamp{65472.0f};
    /// Spread in V1, 1 to 7.
    FloatParameter radius{7.0f};
    /// Spread in V2, used up to 10.
    FloatParameter diffusion{7.0f};
    /// V2 only, -1 to 1: below 0 widens, above 0 heightens.
    FloatParameter anamorphicRatio{0.0f};
    /// Caps the first level's width in V1, only where a profile overrides it.
    IntParameter maxDownSampleRTWidth{960};
    ColorParameter color{Color::white()};

    NO_SCRIPT bool IsEnabledAndSupported(const PostEffectRenderContext& context) const override {
        return enabled.value && intensity.value > 0;
    }
    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&bloomVersion, &preFilterClamp, &intensity, &threshold, &softKnee, &clamp, &radius,
                                 &diffusion, &anamorphicRatio, &maxDownSampleRTWidth, &color});
    }
};

class BloomRenderer final : public PostEffectRendererOf<Bloom> {
public:
    static constexpr int kMaxPyramidSize = 16;
    using BloomLevel = PyramidLevel;

    /// The pyramid's first size, level count and sample scale for a screen.
    struct Layout {
        int width = 1;
        int height = 1;
        int levels = 1;
        float sampleScale = 0.5f;
    };
    PATCHABLE static Layout LayoutFor(const Bloom& settings, int screenWidth, int screenHeight);

    PATCHABLE void Init() override;
    PATCHABLE void Render(PostEffectRenderContext& context) override;

private:
    void SetPrefilterValues(PropertySheet& sheet, const PostEffectRenderContext& context, const Layout& layout) const;
    void DownsampleV2(PostEffectRenderContext& context, PropertySheet& sheet, const Layout& layout);
    void DownsampleV1(PostEffectRenderContext& context, PropertySheet& sheet, const Layout& layout);
    /// Blends the levels back up; gives the last, which holds the glow.
    int Upsample(PostEffectRenderContext& context, PropertySheet& sheet, int levels, bool v2);
    void SetUberValues(PostEffectRenderContext& context, const Layout& layout, int lastUp) const;

    std::array<BloomLevel, kMaxPyramidSize> _pyramid{};
    int _prefilter = 0;
};

} // namespace Vesk
