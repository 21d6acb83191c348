#pragma once

#include "platform/scene/Component.h"
#include "render/core/UltraRendererProfile.h"

namespace Vesk {

/// One quality tier of a scene. Of the enabled volumes, the last registered with the highest priority wins, and one of
/// negative priority never does.
class SCRIPT_CLASS("Brenn.Plugins.Extend") RenderSettingsVolume final : public Component {
public:
    RenderSettingsVolume() { SkipFrameCalls(); }

    float priority = 0;
    /// Used in the `LightWeightRenderScale` mode only.
    float renderScale = 1;
    RenderScaleMode renderScaleMode = RenderScaleMode::SourceRenderScale;
    bool hdr = false;
    Antialiasing antialiasing = Antialiasing::None;
    RenderTargetMode renderTargteMode = RenderTargetMode::Nomral;
    bool mutilLight = false;
    bool visualEffect = false;
    int distortionDownScaleFactor = 1;
    /// None gives the default profile.
    Ref<UltraRendererProfile> sharedProfile;
    bool drawLensFlare = false;
    /// The cameras, by object name, that render into the shared target.
    std::vector<std::string> cameraOverrideInRPNames;

private:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Vesk
