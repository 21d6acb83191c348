#pragma once

#include "render/post/PostEffectRenderer.h"
#include "render/post/TargetPyramid.h"

#include <array>

namespace Vesk {

/// A full-screen blur that the uber pass mixes in through a screen mask.
class SCRIPT_CLASS("Brenn.Plugins.Extend") Blur final : public PostEffectSettingsOf<Blur> {
public:
    static constexpr std::string_view kTypeName = "Blur";

    /// 0 to 1; the uber pass mixes the blur in only above 0.1.
    FloatParameter intensity{1.0f};
    /// White, which blurs everywhere, when none.
    TextureParameter mask;
    /// Pyramid levels, used clamped to 1..16.
    IntParameter iterations{2};
    /// Sample spread, 0.1 to 2.
    FloatParameter radius{0.5f};

    NO_SCRIPT bool IsEnabledAndSupported(const PostEffectRenderContext& context) const override {
        return enabled.value && intensity.value > 0;
    }
    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&intensity, &mask, &iterations, &radius});
    }
};

class BlurRenderer final : public PostEffectRendererOf<Blur> {
public:
    static constexpr int kMaxPyramidSize = 16;
    using BlurLevel = PyramidLevel;

    PATCHABLE void Init() override;
    PATCHABLE void Render(PostEffectRenderContext& context) override;

private:
    std::array<BlurLevel, kMaxPyramidSize> _pyramid{};
};

} // namespace Vesk
