#pragma once

#include "render/post/PostEffectRenderer.h"

namespace Vesk {

/// Darkens the picture towards its edges, in the uber pass.
class SCRIPT_CLASS("Brenn.Plugins.Extend") Vignette final : public PostEffectSettingsOf<Vignette> {
public:
    static constexpr std::string_view kTypeName = "Vignette";

    /// 0 to 5 in the editor.
    FloatParameter vignetteIndensity{0.2f};
    /// -1 to 1 in the editor.
    FloatParameter vignetteSharpness{0.1f};
    /// In screen units.
    Vector2Parameter vignetteCenter{Vector2(0.5f, 0.5f)};
    ColorParameter vignetteColor{Color::white()};

    NO_SCRIPT bool IsEnabledAndSupported(const PostEffectRenderContext& context) const override {
        return enabled.value && vignetteIndensity.value > 0;
    }
    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&vignetteIndensity, &vignetteSharpness, &vignetteCenter, &vignetteColor});
    }
};

/// Hands the vignette's values to the uber pass.
class VignetteRenderer final : public PostEffectRendererOf<Vignette> {
public:
    PATCHABLE void Render(PostEffectRenderContext& context) override;
};

} // namespace Vesk
