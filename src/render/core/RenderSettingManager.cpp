#include "render/core/RenderSettingManager.h"

#include "platform/device/Screen.h"
#include "platform/object/Format.h"
#include "platform/object/TypeOf.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {

void RenderSettingsVolume::OnEnable() {
    RenderSettingManager::Instance()->Register(this);
}

void RenderSettingsVolume::OnDisable() {
    RenderSettingManager::Instance()->Deregister(this);
}

RenderSettingManager::RenderSettingManager() {
    ReloadAllRendererType();
}

void RenderSettingManager::ReloadAllRendererType() {
    rendererTypes.clear();
    _renderersGlobalState.clear();
    const Type& base = TypeOf<UltraRendererSetting>();
    for (const Type* type : UltraRuntimeUtilities::GetAllTypes())
        if (type->kind == TypeKind::Class && type != &base && type->IsA(base) && type->create) {
            rendererTypes.push_back(type);
            _renderersGlobalState.emplace_back(type, true);
        }
}

void RenderSettingManager::Register(const Ref<RenderSettingsVolume>& volume) {
    _ultraRenderSettingVolumes.push_back(volume);
}

void RenderSettingManager::Deregister(const Ref<RenderSettingsVolume>& volume) {
    RemoveFirst(_ultraRenderSettingVolumes, volume);
}

void RenderSettingManager::SetRendererGlobalLimitState(const Type& type, bool state) {
    for (auto& [settings, isAllowed] : _renderersGlobalState)
        if (settings == &type)
            return void(isAllowed = state);
    throw ArgumentError(Format("{0} is not the settings of a scene pass", type.fullName));
}

bool RenderSettingManager::GetRendererGlobalLimitState(const Type& type) const {
    for (const auto& [settings, isAllowed] : _renderersGlobalState)
        if (settings == &type)
            return isAllowed;
    throw ArgumentError(Format("{0} is not the settings of a scene pass", type.fullName));
}

const Ref<UltraRendererProfile>&
RenderSettingManager::UpdateRenderPipelineSettings(UltraRenderPipelineContext& context) {
    float bestPriority = 0;
    bool hdr = false;
    float scale = 1;
    RenderScaleMode scaleMode = RenderScaleMode::SourceRenderScale;
    Antialiasing antialiasing = Antialiasing::None;
    RenderTargetMode targetMode = RenderTargetMode::Nomral;
    const UltraRendererProfile* profile = _defaultRendererProfile.get();
    for (const Ref<RenderSettingsVolume>& volume : _ultraRenderSettingVolumes) {
        if (!volume || !volume->isActiveAndEnabled() || volume->priority < bestPriority)
            continue;
        hdr = volume->hdr;
        scale = volume->renderScale;
        scaleMode = volume->renderScaleMode;
        antialiasing = volume->antialiasing;
        targetMode = volume->renderTargteMode;
        context.mutilLight = volume->mutilLight;
        context.visualEffect = volume->visualEffect;
        context.distortionDownScaleFactor = volume->distortionDownScaleFactor;
        context.cameraOverrideInRPNames = volume->cameraOverrideInRPNames;
        context.hasCameraOverrideInRPNames = true;
        context.drawLensFlare = volume->drawLensFlare;
        profile = volume->sharedProfile ? volume->sharedProfile.get() : _defaultRendererProfile.get();
        bestPriority = volume->priority;
    }

    const auto working = _internalRendererProfile->All();
    const auto chosen = profile->All();
    for (size_t i = 0; i < working.size(); ++i)
        if (chosen[i])
            working[i]->LerpSetting(chosen[i], 1);

    if (context.useGlobalLimit) {
        scale = std::min(scale, globalMaxRenderScale);
        context.mutilLight = mutliLight && context.mutilLight;
        context.visualEffect = visualEffect && context.visualEffect;
        context.distortionDownScaleFactor = std::max(context.distortionDownScaleFactor, distortionDownScaleFactor);
        for (UltraRendererSetting* setting : working) {
            const Type* type = Type::Find(typeid(*setting));
            setting->setEnabled(type && GetRendererGlobalLimitState(*type) && setting->enabled());
        }
        antialiasing = std::min(antialiasing, globalAntialiasing);
        hdr = hdr && globalHDREnable;
        _internalRendererProfile->shadowSetting->SetShadowMode(
            std::min(_internalRendererProfile->shadowSetting->settings().shadowMode, globalShadowMode));
    }

    if (scaleMode == RenderScaleMode::StandarRenderScale) {
        if (context.screenWidth != 1920 || context.screenHeight != 1080) {
            context.width = context.screenWidth = 1920;
            context.height = context.screenHeight = 1080;
            context.resolutionChange = true;
        }
        scale = 1;
    } else {
        if (context.screenWidth != Screen::width() || context.screenHeight != Screen::height()) {
            context.screenWidth = Screen::width();
            context.screenHeight = Screen::height();
            context.resolutionChange = true;
        }
        float width = float(context.screenWidth);
        float height = float(context.screenHeight);
        // Kept as it was: a wide screen with fewer than 1080 lines is enlarged to 1080 too.
        if (scaleMode == RenderScaleMode::LightWeightRenderScale && width * height >= 2073599) {
            width = width / height * 1080;
            height = 1080;
        }
        if (width != context.width || height != context.height) {
            context.width = width;
            context.height = height;
            context.resolutionChange = true;
        }
        if (scaleMode == RenderScaleMode::SourceRenderScale)
            scale = 1;
    }

    context.ultraRenderTargetDescChange =
        context.resolutionChange || hdr != context.hdr || scale != context.renderScale;
    context.renderScale = scale;
    context.hdr = hdr;
    context.antialiasingChanging = antialiasing != context.antialiasing;
    context.antialiasing = antialiasing;
    if (targetMode != context.renderTargetMode) {
        context.renderTargetMode = targetMode;
        context.ultraRenderTargetDescChange = true;
    }
    return _internalRendererProfile;
}

} // namespace Vesk
