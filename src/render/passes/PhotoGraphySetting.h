#pragma once

#include "render/core/UltraRendererSetting.h"

#include <vector>

namespace Vesk {

/// The tunables of the photo-mode grid: a fixed-aspect frame and guide lines.
class SCRIPT_CLASS("Brenn.Plugins.Extend") PhotoGraphySetting final : public UltraRendererSetting {
public:
    /// Profiles store these fields in this order.
    struct SCRIPT_CLASS() Settings {
        float fixedFactor = 1;
        float ratioOffSet = 0;
        int lineWidth = 2;
        /// Where the lines lie, from 0 to 1 across the screen.
        std::vector<float> horizontalLines{0.4f};
        std::vector<float> verticalLines{0.5f};
    };

    PROPERTY static Settings defaultSettings() { return {}; }

    PROPERTY const Settings& settings() const { return _settings; }
    PROPERTY void setSettings(const Settings& settings) { _settings = settings; }

    PATCHABLE void LerpSetting(const Ref<UltraRendererSetting>& from, float t) override;
    /// Reuses the memory of the line lists.
    /// Copies the other's values whatever `t` is, and leaves the enabled flag alone.
    void LerpSettingValues(const Ref<PhotoGraphySetting>& other, float t) { _settings = other->_settings; }
    void Reset() override { _settings = defaultSettings(); }

private:
    STORED Settings _settings;
};

} // namespace Vesk
