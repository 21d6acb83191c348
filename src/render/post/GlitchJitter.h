#pragma once

#include "render/post/PostEffectRenderer.h"

namespace Vesk {

/// A broken-signal look: the uber pass shifts rows sideways and splits the colour channels.
class SCRIPT_CLASS("Brenn.Plugins.Extend") GlitchJitter final : public PostEffectSettingsOf<GlitchJitter> {
public:
    static constexpr std::string_view kTypeName = "GlitchJitter";

    /// 0.5 to 50 in the editor.
    FloatParameter size{5.0f};
    /// 0 to 50 in the editor.
    FloatParameter RGBSplit{20.0f};
    FloatParameter speed{2.0f};
    /// 0 to 3 in the editor.
    FloatParameter amount{1.0f};
    /// 0 to 15 in the editor.
    FloatParameter distortFrequency{0.0f};

    NO_SCRIPT bool IsEnabledAndSupported(const PostEffectRenderContext& context) const override {
        return enabled.value && amount.value > 0;
    }
    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&size, &RGBSplit, &speed, &amount, &distortFrequency});
    }
};

class GlitchJitterRenderer final : public PostEffectRendererOf<GlitchJitter> {
public:
    PATCHABLE void Render(PostEffectRenderContext& context) override;
};

} // namespace Vesk
