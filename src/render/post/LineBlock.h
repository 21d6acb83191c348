#pragma once

#include "render/post/PostEffectRenderer.h"

#include <array>

namespace Vesk {

/// Bands of scan lines that flicker across the picture, drawn by the uber pass.
class SCRIPT_CLASS("Brenn.Plugins.Extend") LineBlock final : public PostEffectSettingsOf<LineBlock> {
public:
    static constexpr std::string_view kTypeName = "LineBlock";

    /// 0 to 1 in the editor; higher changes the bands more often.
    FloatParameter lineBlockSpeed{0.5f};
    /// 0 to 1 in the editor.
    FloatParameter lineBlockFade{0.35f};
    /// 1 to 10 in the editor, in rows.
    IntParameter lineBlockMaxWidth{1};

    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&lineBlockSpeed, &lineBlockFade, &lineBlockMaxWidth});
    }
};

/// Picks up to three bands anew every few rendered frames.
class LineBlockRenderer final : public PostEffectRendererOf<LineBlock> {
public:
    PATCHABLE void Render(PostEffectRenderContext& context) override;

private:
    float _timeDelta = 1;
    std::array<float, 3> _lineBlockValues{};
    std::array<float, 3> _lineBlockWidthes{};
    int _radomLineLegth = 3;
    // The sheet takes arrays by value; these are kept so that a frame allocates nothing.
    std::vector<float> _values = std::vector<float>(3);
    std::vector<float> _widthes = std::vector<float>(3);
};

} // namespace Vesk
