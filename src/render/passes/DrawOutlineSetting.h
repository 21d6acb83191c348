#pragma once

#include "platform/math/Color.h"
#include "render/core/UltraRendererSetting.h"

namespace Vesk {

/// The tunables of the outline pass.
class SCRIPT_CLASS("Brenn.Plugins.Extend") DrawOutlineSetting final : public UltraRendererSetting {
public:
    struct SCRIPT_CLASS() Settings {
        /// Above 1 on purpose: the outline glows.
        Color extraDrawColor{1.28f, 1.33f, 1.2f, 1};
    };

    PROPERTY static Settings defaultSettings() { return {}; }

    PROPERTY const Settings& settings() const { return _settings; }
    PROPERTY void setSettings(const Settings& settings) { _settings = settings; }

    PATCHABLE void LerpSetting(const Ref<UltraRendererSetting>& from, float t) override;
    /// Copies the other's values whatever `t` is, and leaves the enabled flag alone.
    void LerpSettingValues(const Ref<DrawOutlineSetting>& other, float t) { _settings = other->_settings; }
    void Reset() override { _settings = defaultSettings(); }

private:
    STORED Settings _settings;
};

} // namespace Vesk
