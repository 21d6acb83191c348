/*
 * Gives the six pass settings their blend entry point from the untyped base. LerpFlag runs first,
 * because it turns the base reference into the argument that the typed LerpSettingValues takes,
 * and the values are then blended with the same t.
 */
#include "render/passes/DrawOutlineSetting.h"
#include "render/passes/FogSetting.h"
#include "render/passes/OpaqueBlurSetting.h"
#include "render/passes/PhotoGraphySetting.h"
#include "render/passes/ReflectionSetting.h"
#include "render/passes/ShadowSetting.h"

namespace Vesk {

void ShadowSetting::LerpSetting(const Ref<UltraRendererSetting>& from, float t) {
    LerpSettingValues(LerpFlag<ShadowSetting>(from, t), t);
}

// Here t matters to LerpFlag alone: the values are taken over whole, so at t = 0.1 the layer mask
// and the plane name are already the other's.
void ReflectionSetting::LerpSetting(const Ref<UltraRendererSetting>& from, float t) {
    LerpSettingValues(LerpFlag<ReflectionSetting>(from, t), t);
}

void FogSetting::LerpSetting(const Ref<UltraRendererSetting>& from, float t) {
    LerpSettingValues(LerpFlag<FogSetting>(from, t), t);
}

void OpaqueBlurSetting::LerpSetting(const Ref<UltraRendererSetting>& from, float t) {
    LerpSettingValues(LerpFlag<OpaqueBlurSetting>(from, t), t);
}

void DrawOutlineSetting::LerpSetting(const Ref<UltraRendererSetting>& from, float t) {
    LerpSettingValues(LerpFlag<DrawOutlineSetting>(from, t), t);
}

void PhotoGraphySetting::LerpSetting(const Ref<UltraRendererSetting>& from, float t) {
    LerpSettingValues(LerpFlag<PhotoGraphySetting>(from, t), t);
}

} // namespace Vesk
