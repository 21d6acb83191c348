#pragma once

#include "platform/graphics/Texture.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "render/core/UltraRenderEnums.h"
#include "render/core/UltraRendererSetting.h"

namespace Vesk {

/// The tunables of the shadow pass: projector shadows, cached screen-space shadows, or both.
class SCRIPT_CLASS("Brenn.Plugins.Extend") ShadowSetting final : public UltraRendererSetting {
public:
    /// Profiles store these fields in this order.
    struct SCRIPT_CLASS() Settings {
        UltraShadowMode shadowMode = UltraShadowMode::None;
        CameraTextureQulity shadowQuality = CameraTextureQulity::Middle;
        SoftShadowMode softShadowMode = SoftShadowMode::PCFVogel;
        float shadowThickness = 1;
        int shadowCasterLayerMask = -1;
        Vector3 shadowProjectorPostion;
        Quaternion shadowProjectorRotation;
        /// Kept in profiles; nothing reads it.
        float shadowProjectorAspect = 1;
        float shadowProjectorOrthographicSize = 0.5f;
        float shadowBias = 0.05f;
        float shadowNormalBias = 0.1f;
        int shadowSampleCount = 16;
        float penumbraRange = 3.5f;
        float penumbraReduceNear = 100;
        float penumbraReduceFar = 100;
        Color shadowColor{0.5f, 0.5f, 0.5f, 1};
        Color shadowBorderColor{1, 0, 0, 1};
        Ref<Texture> shadowLutTexture;
    };

    PROPERTY static Settings defaultSettings() { return {}; }

    PROPERTY const Settings& settings() const { return _settings; }
    PROPERTY void setSettings(const Settings& settings) { _settings = settings; }
    void SetShadowMode(UltraShadowMode mode) { _settings.shadowMode = mode; }

    PATCHABLE void LerpSetting(const Ref<UltraRendererSetting>& from, float t) override;
    /// Copies every value, whatever `t` is.
    /// Copies the other's values whatever `t` is, and leaves the enabled flag alone.
    void LerpSettingValues(const Ref<ShadowSetting>& other, float t) { _settings = other->_settings; }
    void Reset() override { _settings = defaultSettings(); }

private:
    STORED Settings _settings;
};

} // namespace Vesk
