#include "render/passes/MutilLightsManager.h"

#include "platform/graphics/Light.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Layers.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRuntimeUtilities.h"

#include <algorithm>
#include <cmath>

namespace Vesk {
namespace {

constexpr std::string_view mutilLightKeyword = "Lumo_MUTIL_LIGHT";

} // namespace

void MutilLightsManager::InitContext(const Ref<UltraRenderPipelineContext>& context) {
    UltraManager::InitContext(context);
    setEnabled(context && context->mutilLight);
}

void MutilLightsManager::OnEnable() {
    _visiableLightColors.assign(kVisiableLight, {});
    _visiableLightPositions.assign(kVisiableLight, {});
    _visiableLightAttenuation.assign(kVisiableLight, {});
}

void MutilLightsManager::OnDisable() {
    Shader::DisableKeyword(mutilLightKeyword);
}

void MutilLightsManager::RenderLightCulling() {
    if (!_ultraRPContext)
        return;
    // The keyword is global, and each pipeline's camera has a say of its own: a light camera of another quality would
    // otherwise switch the point lights of the main one in the same frame. Each camera's buffer sets it afresh.
    const Ref<UltraCameraData> camera = _ultraRPContext->mainRenderCameraData;
    const auto switchFor = [&](bool on) {
        if (on)
            Shader::EnableKeyword(mutilLightKeyword);
        else
            Shader::DisableKeyword(mutilLightKeyword);
        if (!camera)
            return;
        CommandBuffer& buffer = *camera->legacyCommanderBeforeOpaque;
        if (on)
            buffer.EnableShaderKeyword(mutilLightKeyword);
        else
            buffer.DisableShaderKeyword(mutilLightKeyword);
    };
    if (!_enabled || _visiableLightColors.size() != kVisiableLight) {
        if (camera)
            camera->legacyCommanderBeforeOpaque->DisableShaderKeyword(mutilLightKeyword);
        return;
    }
    // The mobile fade ends at the range; elsewhere the light falls off with the square of the distance.
    const bool isMobile = UltraRuntimeUtilities::isMobilePlatform();
    int taken = 0;
    // The layer table does not change once the game runs, and reading it copies it.
    static const int layer = std::max(Layers::NameToLayer("Default"), 0);
    for (const Light* light : Light::Enabled()) {
        if (taken == kVisiableLight)
            break;
        if (light->type != LightType::Point || !(light->cullingMask & Layers::Bit(layer)) ||
            light->lightmapBakeType != LightmapBakeType::Realtime || !(light->intensity > 0))
            continue;
        const float r = light->range;
        const float r2 = r * r;
        const Color color = light->color;
        const Vector4 lit{color.r * light->intensity, color.g * light->intensity, color.b * light->intensity,
                          color.a * light->intensity};
        // A range of 0, NaN or one whose square overflows, or a colour that is not a number or overflows, gives the
        // shaders NaN, which they would spread over every lit pixel, whatever the other lights: such a light is left
        // out.
        if (!(r2 > 0) || !std::isfinite(r2) ||
            !(std::isfinite(lit.x) && std::isfinite(lit.y) && std::isfinite(lit.z) && std::isfinite(lit.w)))
            continue;
        const Vector3 position = light->transform()->localToWorldMatrix().columns[3].xyz();
        _visiableLightPositions[taken] = Vector4(position, r);
        _visiableLightColors[taken] = lit;
        const float fade = 0.64f * r2 - r2;
        const float x = isMobile ? 1 / fade : 1 / std::max(0.0001f, r2);
        _visiableLightAttenuation[taken] = {x, -r2 / fade, 0, 0};
        ++taken;
    }
    _lightCount = taken;
    // The shaders walk every entry: a light that was taken in an earlier frame and is now gone, dark or out of range
    // must add nothing.
    std::fill(_visiableLightColors.begin() + taken, _visiableLightColors.end(), Vector4());
    if (taken == 0)
        return switchFor(false);
    UltraRenderPipelineContext& context = *_ultraRPContext;
    // Found before the keyword goes on: without the culling shader no shader may look for the tiles' indexes.
    const Ref<PropertySheet> sheet =
        context.ultraPropertySheetFactory
            ? context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::lightCullingShaderName)
            : nullptr;
    switchFor(true);
    Shader::SetGlobalVectorArray(LumoUniforms::_Lumo_MutilLight_Postions, _visiableLightPositions);
    Shader::SetGlobalVectorArray(LumoUniforms::_Lumo_MutilLight_Colors, _visiableLightColors);
    Shader::SetGlobalVectorArray(LumoUniforms::_Lumo_MutilLight_Attenuations, _visiableLightAttenuation);

    if (!context.mainRenderCameraData || !sheet)
        return;
    sheet->properties->SetFloat(LumoUniforms::_MutilLight_Count, float(taken));
    CommandBuffer& buffer = *context.mainRenderCameraData->legacyCommanderBeforeOpaque;
    buffer.BeginSample("URP-LightCulling");
    // A tile for every 8 by 8 pixels, but within what a texture can be: a screen reported very long or very thin
    // would otherwise ask for one that no frame could make.
    const int width = std::clamp(Mathf::CeilToInt(context.width / 8), 1, Texture::MaxSize);
    const int height = std::clamp(Mathf::CeilToInt(context.height / 8), 1, Texture::MaxSize);
    // Without half floats the tile indexes still fit in 8 bits per channel, as fractions of 255.
    const RenderTextureFormat format =
        UltraTextureFormatUtilities::Preferred(RenderTextureFormat::RGHalf, RenderTextureFormat::Default);
    buffer.GetTemporaryRT(
        LumoUniforms::_Lumo_MutilLight_Culling_Index,
        RenderTextureDescriptor{.width = width, .height = height, .colorFormat = format, .sRGB = false},
        FilterMode::Point);
    UltraRuntimeUtilities::BlitFullscreenMesh(buffer, RenderTargetId(), LumoUniforms::_Lumo_MutilLight_Culling_Index,
                                              *sheet, 0, FullScreenMesh::Quad);
    buffer.EndSample("URP-LightCulling");
    context.mainRenderCameraData->ultraRPFinalBlit()->ReleaseTemporaryRT(LumoUniforms::_Lumo_MutilLight_Culling_Index);
}

} // namespace Vesk
