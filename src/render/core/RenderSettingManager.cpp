/*
 * Works out the render quality of a frame and writes it into the pipeline context. Volumes add and
 * remove themselves as they are enabled and disabled; `UpdateRenderPipelineSettings` then picks
 * one, brings its profile into a working profile that is reused from frame to frame, and applies
 * the global limits if the context asks for them. After that it settles the screen and render size
 * and compares the outcome with the context. A `TargetChoice` passes through these steps, and
 * their order matters because both the limits and the scale mode may rewrite the scale before it
 * is compared.
 */
#include "render/core/RenderSettingManager.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Screen.h"
#include "platform/object/Format.h"
#include "platform/object/TypeOf.h"
#include "render/core/UltraRuntimeUtilities.h"

#include <cmath>

namespace Vesk {

// Registration order settles ties in `ChooseVolume`, so a volume that is disabled and enabled
// again moves to the end and beats its equals.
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
    // Both lists are rebuilt together, so a limit that was set before the reload is lost.
    rendererTypes.clear();
    _renderersGlobalState.clear();
    const Type& base = TypeOf<UltraRendererSetting>();
    // The base class and types without a `create` are passed over, so asking for the limit of one
    // of them throws.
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
    // Types are matched by address, so a base or derived class of a listed type does not count as
    // that type.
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
    TargetChoice choice = ChooseVolume(context);
    const auto working = _internalRendererProfile->All();
    const auto chosen = choice.profile->All();
    // Both lists are read by the same index, so they must hold the same settings classes in the
    // same order. Where the chosen profile has no entry, this loop leaves the working setting as
    // it was. Writing into the working profile lets the limits switch settings off there rather
    // than in the volume's shared profile.
    for (size_t i = 0; i < working.size(); ++i)
        if (chosen[i])
            working[i]->LerpSetting(chosen[i], 1);
    if (context.useGlobalLimit)
        ApplyGlobalLimits(context, choice);
    // Runs after the limits because two of the scale modes force the scale to 1, whatever the
    // limit made of it.
    UpdateResolution(context, choice);
    PublishTarget(context, choice);
    return _internalRendererProfile;
}

RenderSettingManager::TargetChoice RenderSettingManager::ChooseVolume(UltraRenderPipelineContext& context) {
    // The volume of the highest priority wins; of equal ones, the last registered.
    float bestPriority = 0;
    // If no volume qualifies, these defaults stand and the pass switches in the context are left
    // untouched here.
    TargetChoice choice{.profile = _defaultRendererProfile.get()};
    // An accepted volume overwrites everything an earlier one wrote, so two volumes never mix.
    // With priorities 1, 3, 2, 3 in registration order, the first, second and fourth are accepted
    // in turn and the fourth stays.
    for (const Ref<RenderSettingsVolume>& volume : _ultraRenderSettingVolumes) {
        // A priority that is not a number ranks nowhere, and so never wins.
        if (!volume || !volume->isActiveAndEnabled() || !(volume->priority >= bestPriority))
            continue;
        choice.hdr = volume->hdr;
        // A scale of 0 or less would shrink the whole picture to one pixel, and one that is not a number would also
        // make a new target every frame, as it equals nothing; either counts as the scale on creation.
        choice.scale = volume->renderScale > 0 ? volume->renderScale : 1.0f;
        // A scale of -0.5 draws at 1 and is remembered here as -0.5. A later winner with a usable
        // scale empties this again, so only the final winner's scale is reported.
        choice.refusedScale = volume->renderScale > 0 ? std::nullopt : std::optional(volume->renderScale);
        choice.scaleMode = volume->renderScaleMode;
        choice.antialiasing = volume->antialiasing;
        choice.targetMode = volume->renderTargteMode;
        context.mutilLight = volume->mutilLight;
        context.visualEffect = volume->visualEffect;
        context.distortionDownScaleFactor = volume->distortionDownScaleFactor;
        context.cameraOverrideInRPNames = volume->cameraOverrideInRPNames;
        context.hasCameraOverrideInRPNames = true;
        context.drawLensFlare = volume->drawLensFlare;
        choice.profile = volume->sharedProfile ? volume->sharedProfile.get() : _defaultRendererProfile.get();
        bestPriority = volume->priority;
    }
    // Said once for as long as the refused scale wins, not every frame.
    if (choice.refusedScale && !_isScaleRefusalLogged)
        ZLogger::Warning("A quality volume asks for the render scale {0}, which is not above 0; the scene draws at 1",
                         *choice.refusedScale);
    // Goes back to false once the winner's scale is usable or no volume wins, so a later refusal
    // is logged anew.
    _isScaleRefusalLogged = choice.refusedScale.has_value();
    return choice;
}

// Limits combine so that the stricter side wins: the smaller scale or enum value, the larger
// distortion factor, and a switch only if both sides have it on. A volume asking for
// `MutilSamplerAntialiasing4x` (3) under a limit of `FastApproximateAntialiasing` (1) gets 1.
void RenderSettingManager::ApplyGlobalLimits(UltraRenderPipelineContext& context, TargetChoice& choice) {
    choice.scale = std::min(choice.scale, globalMaxRenderScale);
    context.mutilLight = mutliLight && context.mutilLight;
    context.visualEffect = visualEffect && context.visualEffect;
    context.distortionDownScaleFactor = std::max(context.distortionDownScaleFactor, distortionDownScaleFactor);
    for (UltraRendererSetting* setting : _internalRendererProfile->All()) {
        // A setting whose type is not found is switched off without asking for its limit. One that
        // is found but absent from the limit list makes the lookup throw, which ends the update.
        const Type* type = Type::Find(typeid(*setting));
        setting->setEnabled(type && GetRendererGlobalLimitState(*type) && setting->enabled());
    }
    choice.antialiasing = std::min(choice.antialiasing, globalAntialiasing);
    choice.hdr = choice.hdr && globalHDREnable;
    _internalRendererProfile->shadowSetting->SetShadowMode(
        std::min(_internalRendererProfile->shadowSetting->settings().shadowMode, globalShadowMode));
}

void RenderSettingManager::UpdateResolution(UltraRenderPipelineContext& context, TargetChoice& choice) {
    if (choice.scaleMode == RenderScaleMode::StandarRenderScale) {
        // The context's screen size is forced as well as the render size. On leaving this mode,
        // the comparison with the real screen below therefore marks a change, unless that screen
        // is 1920 by 1080 itself.
        if (context.screenWidth != 1920 || context.screenHeight != 1080) {
            context.width = context.screenWidth = 1920;
            context.height = context.screenHeight = 1080;
            context.resolutionChange = true;
        }
        choice.scale = 1;
        return;
    }
    if (context.screenWidth != Screen::width() || context.screenHeight != Screen::height()) {
        context.screenWidth = Screen::width();
        context.screenHeight = Screen::height();
        context.resolutionChange = true;
    }
    float width = float(context.screenWidth);
    float height = float(context.screenHeight);
    // Kept as it was: a wide screen with fewer than 1080 lines is enlarged to 1080 too.
    if (choice.scaleMode == RenderScaleMode::LightWeightRenderScale && width * height >= 2073599) {
        // A 2560 by 1440 screen has 3686400 pixels and becomes 1920 by 1080, while 1280 by 720 has
        // 921600 and keeps its size. The width comes first because it needs the old height.
        width = width / height * 1080;
        height = 1080;
    }
    // Tested apart from the screen size, since a change of scale mode alone can alter the render
    // size.
    if (width != context.width || height != context.height) {
        context.width = width;
        context.height = height;
        context.resolutionChange = true;
    }
    if (choice.scaleMode == RenderScaleMode::SourceRenderScale)
        choice.scale = 1;
}

void RenderSettingManager::PublishTarget(UltraRenderPipelineContext& context, const TargetChoice& choice) {
    // The comparisons must come before the assignments below, or the old and new values would
    // always be equal.
    context.ultraRenderTargetDescChange =
        context.resolutionChange || choice.hdr != context.hdr || choice.scale != context.renderScale;
    context.renderScale = choice.scale;
    context.hdr = choice.hdr;
    // Only noted here and not added to the rebuild flag, because
    // `UltraRenderPipeline::ChooseAntialiasing` may still replace multisampling before it decides.
    context.antialiasingChanging = choice.antialiasing != context.antialiasing;
    context.antialiasing = choice.antialiasing;
    if (choice.targetMode != context.renderTargetMode) {
        context.renderTargetMode = choice.targetMode;
        context.ultraRenderTargetDescChange = true;
    }
}

} // namespace Vesk
