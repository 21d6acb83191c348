#pragma once

#include "render/core/UltraRendererSetting.h"

namespace Vesk {

/// The opaque blur pass has nothing to tune but its enabled flag.
class SCRIPT_CLASS("Brenn.Plugins.Extend") OpaqueBlurSetting final : public UltraRendererSetting {
public:
    struct SCRIPT_CLASS() Settings {};

    PROPERTY static Settings defaultSettings() { return {}; }
    PROPERTY Settings settings() const { return {}; }

    PATCHABLE void LerpSetting(const Ref<UltraRendererSetting>& from, float t) override;
    /// The pass has no values to copy.
    void LerpSettingValues(const Ref<OpaqueBlurSetting>& other, float t) {}
    void Reset() override {}
};

} // namespace Vesk
