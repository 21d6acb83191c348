#pragma once

#include "render/core/UltraRenderTargetHandle.h"
#include "render/core/UltraRendererProfile.h"

namespace Vesk {

class PropertySheet;
class UltraCameraData;
class UltraPropertySheetFactory;

/// What one pipeline component fills each frame and its managers and passes read. Sizes, scale, HDR, anti-aliasing and
/// the modes survive `Reset`, since the next frame's quality is compared with them.
class UltraRenderPipelineContext final : public Object {
public:
    UltraRenderPipelineContext();

    /// Clears the per-frame fields and sets `flip`; gives itself.
    PATCHABLE UltraRenderPipelineContext& Reset();

    /// Whether there is a camera to record into.
    bool IsValid() const { return mainRenderCameraData != nullptr; }
    bool enablePostEffect() const { return postEffectWeight > 0.01f; }

    float currentCameraMinDepth = -1;
    const Ref<UltraRenderTargetHandle> ultraRenderTargetHandle = New<UltraRenderTargetHandle>();
    Ref<UltraPropertySheetFactory> ultraPropertySheetFactory;
    Ref<PropertySheet> uberSheet;
    RenderTargetId ultraTargetCapture;
    bool resolutionChange = false;
    bool ultraRenderTargetDescChange = false;
    bool captureAfterPostEffect = false;
    Ref<UltraCameraData> mainRenderCameraData;
    Ref<UltraResources> resources;
    bool lowPowerMode = false;
    bool useGlobalLimit = false;
    float renderScale = 1;
    bool hdr = false;
    Antialiasing antialiasing = Antialiasing::None;
    RenderTargetMode renderTargetMode = RenderTargetMode::Nomral;
    RenderDepthMode renderDepthMode = RenderDepthMode::None;
    bool mutilLight = false;
    bool visualEffect = false;
    /// Passed on to the distortion effects, which shift their target's size right by it.
    int distortionDownScaleFactor = 1;
    float postEffectWeight = 0;
    /// The winning volume's names, while `hasCameraOverrideInRPNames`. Reset keeps the memory.
    std::vector<std::string> cameraOverrideInRPNames;
    bool hasCameraOverrideInRPNames = false;
    std::vector<int> tempBufferToReleaseNameIDs;
    float width = 0;
    float height = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    bool antialiasingChanging = false;
    bool drawLensFlare = false;
    /// The final output is not flipped vertically.
    bool flip = true;
};

} // namespace Vesk
