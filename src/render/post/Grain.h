#pragma once

#include "render/post/PostEffectRenderer.h"

namespace Vesk {

/// Film grain: the uber pass scales the picture by a tiled pattern.
class SCRIPT_CLASS("Brenn.Plugins.Extend") Grain final : public PostEffectSettingsOf<Grain> {
public:
    static constexpr std::string_view kTypeName = "Grain";

    /// 0 to 1 in the editor.
    FloatParameter intensity{1.0f};
    /// White, which leaves the picture alone, when none.
    TextureParameter grainTex;
    FloatParameter grainTexTileX{1.0f};
    FloatParameter grainTexTileY{1.0f};

    NO_SCRIPT bool IsEnabledAndSupported(const PostEffectRenderContext& context) const override {
        return enabled.value && intensity.value > 0;
    }
    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&intensity, &grainTex, &grainTexTileX, &grainTexTileY});
    }
};

class GrainRenderer final : public PostEffectRendererOf<Grain> {
public:
    PATCHABLE void Render(PostEffectRenderContext& context) override;
};

} // namespace Vesk
