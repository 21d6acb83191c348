#pragma once

#include "render/post/PostEffectRenderer.h"

namespace Vesk {

/// The toon light overlay: after transparent geometry, a band of light from the top of the screen and a darkening band
/// from the bottom, drawn over the image.
class SCRIPT_CLASS("Brenn.Plugins.Extend") ToonAnimePostVolume final
    : public PostEffectSettingsOf<ToonAnimePostVolume> {
public:
    static constexpr std::string_view kTypeName = "ToonAnimePostVolume";

    /// The master control, 0 to 1.
    FloatParameter intensity{0.0f};
    ColorParameter currentLightColor{Color::white()};
    /// Suppresses the vertical flip.
    BoolParameter drawBeforePostProcess{false};
    /// Fractions of the screen's height, 0 to 1.
    FloatParameter topLightEffectDrawHeight{0.5f};
    FloatParameter topLightEffectIntensity{1.0f};
    FloatParameter topLightDesaturate{0.0f};
    ColorParameter topLightTintColor{Color::white()};
    FloatParameter bottomDarkenEffectDrawHeight{0.5f};
    FloatParameter bottomDarkenEffectIntensity{1.0f};
    ColorParameter bottomLightTintColor{Color::black()};

    NO_SCRIPT bool IsEnabledAndSupported(const PostEffectRenderContext& context) const override {
        return enabled.value && intensity.value > 0 &&
               (topLightEffectIntensity.value > 0 || bottomDarkenEffectIntensity.value > 0);
    }
    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&intensity, &currentLightColor, &drawBeforePostProcess, &topLightEffectDrawHeight,
                                 &topLightEffectIntensity, &topLightDesaturate, &topLightTintColor,
                                 &bottomDarkenEffectDrawHeight, &bottomDarkenEffectIntensity, &bottomLightTintColor});
    }
};

class ToonAnimePostVolumeRenderer final : public PostEffectRendererOf<ToonAnimePostVolume> {
public:
    PATCHABLE void Render(PostEffectRenderContext& context) override;
};

} // namespace Vesk
