#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "render/core/UltraRenderEnums.h"
#include "render/core/UltraRendererSetting.h"

namespace Vesk {

/// The tunables of the fog pass: war fog from a camera above the map, or a fixed camera position for plain fog.
class SCRIPT_CLASS("Brenn.Plugins.Extend") FogSetting final : public UltraRendererSetting {
public:
    /// Profiles store these fields in this order.
    struct SCRIPT_CLASS() Settings {
        UltraFogMode fogMode = UltraFogMode::None;
        Color fogColor{40 / 255.0f, 64 / 255.0f, 97 / 255.0f, 38 / 255.0f};
        /// Reveals accumulate: the fog camera never clears.
        bool warFogMarkMode = false;
        float warFogHeightStart = 0;
        float warFogHeightEnd = 0;
        CameraTextureSquareSize warFogSquareSize = CameraTextureSquareSize::Small;
        int warFogLayerMask = -1;
        Vector3 warFogPostion;
        Quaternion warFogRotation;
        float warFogAspect = 1;
        float warFogOrthographicSize = 0.5f;
        Vector3 fogCamerPostion;
        bool useFixedFogCamera = false;
    };

    PROPERTY static Settings defaultSettings() { return {}; }

    PROPERTY const Settings& settings() const { return _settings; }
    PROPERTY void setSettings(const Settings& settings) { _settings = settings; }

    PATCHABLE void LerpSetting(const Ref<UltraRendererSetting>& from, float t) override;
    /// Copies the other's values whatever `t` is, and leaves the enabled flag alone.
    void LerpSettingValues(const Ref<FogSetting>& other, float t) { _settings = other->_settings; }
    void Reset() override { _settings = defaultSettings(); }

private:
    STORED Settings _settings;
};

} // namespace Vesk
