#pragma once

#include "render/core/UltraRenderEnums.h"
#include "render/core/UltraRendererSetting.h"

#include <string>

namespace Vesk {

/// The tunables of the planar reflection pass.
class SCRIPT_CLASS("Brenn.Plugins.Extend") ReflectionSetting final : public UltraRendererSetting {
public:
    /// Profiles store these fields in this order.
    struct SCRIPT_CLASS() Settings {
        CameraTextureQulity reflectionQuality = CameraTextureQulity::Middle;
        int reflectionLayerMask = 0;
        /// The scene object whose up axis is the mirror's normal.
        std::string reflectionPlaneName = "reflectionplane";
    };

    PROPERTY static Settings defaultSettings() { return {}; }

    PROPERTY const Settings& settings() const { return _settings; }
    PROPERTY void setSettings(const Settings& settings) { _settings = settings; }

    PATCHABLE void LerpSetting(const Ref<UltraRendererSetting>& from, float t) override;
    /// Copies the other's values whatever `t` is, and leaves the enabled flag alone.
    void LerpSettingValues(const Ref<ReflectionSetting>& other, float t) { _settings = other->_settings; }
    void Reset() override { _settings = defaultSettings(); }

private:
    STORED Settings _settings;
};

} // namespace Vesk
