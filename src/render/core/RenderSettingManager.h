#pragma once

#include "render/core/RenderSettingsVolume.h"
#include "render/core/UltraRenderPipelineContext.h"

#include <optional>

namespace Vesk {

/// Resolves each frame's quality from the scene's quality volumes and the scripts' global limits, which can only
/// lower what a volume asks for, and writes it into the pipeline's context.
class RenderSettingManager final : public Object {
public:
    RenderSettingManager();

    static const Ref<RenderSettingManager>& Instance() { return SharedInstance<RenderSettingManager>(); }

    /// Finds every settings class again, each globally allowed.
    PATCHABLE void ReloadAllRendererType();
    PATCHABLE void Register(const Ref<RenderSettingsVolume>& volume);
    PATCHABLE void Deregister(const Ref<RenderSettingsVolume>& volume);

    /// Throws ArgumentError for a type that is not a settings class.
    PATCHABLE void SetRendererGlobalLimitState(const Type& type, bool state);
    PATCHABLE bool GetRendererGlobalLimitState(const Type& type) const;
    template <class T>
    void SetRendererGlobalLimitState(bool state) {
        SetRendererGlobalLimitState(TypeOf<T>(), state);
    }
    template <class T>
    bool GetRendererGlobalLimitState() const {
        return GetRendererGlobalLimitState(TypeOf<T>());
    }

    /// The frame's quality, into the context; gives the working profile that the passes get.
    PATCHABLE const Ref<UltraRendererProfile>& UpdateRenderPipelineSettings(UltraRenderPipelineContext& context);

    std::vector<const Type*> rendererTypes;
    float globalMaxRenderScale = 1;
    bool globalHDREnable = true;
    Antialiasing globalAntialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    bool mutliLight = true;
    bool visualEffect = true;
    int distortionDownScaleFactor = 1;
    UltraShadowMode globalShadowMode = UltraShadowMode::Mix;

    NO_SCRIPT const Ref<UltraRendererProfile>& defaultRendererProfile() const { return _defaultRendererProfile; }

private:
    /// What the winning volume asks of the shared target, before the global limits.
    struct TargetChoice {
        bool hdr = false;
        float scale = 1;
        RenderScaleMode scaleMode = RenderScaleMode::SourceRenderScale;
        Antialiasing antialiasing = Antialiasing::None;
        RenderTargetMode targetMode = RenderTargetMode::Nomral;
        const UltraRendererProfile* profile = nullptr;
        /// The winning volume's own scale, when it was not above 0 and 1 took its place.
        std::optional<float> refusedScale;
    };

    /// Also hands the volume's pass switches to the context.
    TargetChoice ChooseVolume(UltraRenderPipelineContext& context);
    void ApplyGlobalLimits(UltraRenderPipelineContext& context, TargetChoice& choice);
    /// The screen size and render size for the scale mode; the standard and source modes draw at a scale of 1.
    static void UpdateResolution(UltraRenderPipelineContext& context, TargetChoice& choice);
    /// Writes the choice into the context, and marks the shared target for a rebuild where it changed.
    static void PublishTarget(UltraRenderPipelineContext& context, const TargetChoice& choice);

    /// In registration order.
    std::vector<Ref<RenderSettingsVolume>> _ultraRenderSettingVolumes;
    const Ref<UltraRendererProfile> _defaultRendererProfile = New<UltraRendererProfile>();
    const Ref<UltraRendererProfile> _internalRendererProfile = New<UltraRendererProfile>();
    /// By settings class, in the order in which they were found.
    std::vector<std::pair<const Type*, bool>> _renderersGlobalState;
    bool _isScaleRefusalLogged = false;
};

} // namespace Vesk
