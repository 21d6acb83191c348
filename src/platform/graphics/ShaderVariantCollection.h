#pragma once

#include "platform/graphics/Shader.h"

namespace Vesk {

/// The shader variants that a game is known to need, so that they compile while it loads and not in mid-play.
class SCRIPT_CLASS("Stage") ShaderVariantCollection final : public Asset {
public:
    struct SCRIPT_CLASS() Variant {
        Ref<Shader> shader;
        std::vector<std::string> keywords;
    };

    /// Compiles every pass of every variant. One that fails is logged.
    void WarmUp() const;

    std::vector<Variant> variants;
};

} // namespace Vesk
