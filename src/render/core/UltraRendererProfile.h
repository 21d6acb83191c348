#pragma once

#include "platform/graphics/ComputeShader.h"
#include "platform/scene/Asset.h"
#include "render/passes/DrawOutlineSetting.h"
#include "render/passes/FogSetting.h"
#include "render/passes/OpaqueBlurSetting.h"
#include "render/passes/PhotoGraphySetting.h"
#include "render/passes/ReflectionSetting.h"
#include "render/passes/ShadowSetting.h"

#include <array>

namespace Vesk {

/// The settings of the six scene passes for one quality tier. A new profile carries every pass's defaults.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraRendererProfile final : public Asset {
public:
    static constexpr int SettingCount = 6;

    Ref<ShadowSetting> shadowSetting = New<ShadowSetting>();
    Ref<ReflectionSetting> reflectionSetting = New<ReflectionSetting>();
    Ref<FogSetting> fogSetting = New<FogSetting>();
    Ref<OpaqueBlurSetting> opaqueBlurSetting = New<OpaqueBlurSetting>();
    Ref<DrawOutlineSetting> drawOutlineSetting = New<DrawOutlineSetting>();
    Ref<PhotoGraphySetting> photoGraphySetting = New<PhotoGraphySetting>();

    /// In the order above.
    NO_SCRIPT std::array<UltraRendererSetting*, SettingCount> All() const {
        return {shadowSetting.get(),     reflectionSetting.get(),  fogSetting.get(),
                opaqueBlurSetting.get(), drawOutlineSetting.get(), photoGraphySetting.get()};
    }
    /// The setting of a class, or null.
    PATCHABLE NO_SCRIPT UltraRendererSetting* Find(const std::type_info& type) const;
};

/// What the post-effect stack's monitors compute with.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraResources final : public Asset {
public:
    struct SCRIPT_CLASS() ComputeShaders {
        Ref<ComputeShader> exposureHistogram;
        Ref<ComputeShader> gammaHistogram;

        ComputeShaders Clone() const { return *this; }
    };

    ComputeShaders computeShaders;
};

} // namespace Vesk
