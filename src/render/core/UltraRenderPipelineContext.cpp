/*
 * Reserves room for the temporary target IDs once and puts the per-frame fields back to their
 * defaults, so that one context object can serve frame after frame.
 */
#include "render/core/UltraRenderPipelineContext.h"

#include "render/core/PropertySheet.h"
#include "render/core/UltraCameraData.h"

namespace Vesk {

UltraRenderPipelineContext::UltraRenderPipelineContext() {
    tempBufferToReleaseNameIDs.reserve(32);
}

UltraRenderPipelineContext& UltraRenderPipelineContext::Reset() {
    resolutionChange = ultraRenderTargetDescChange = mutilLight = visualEffect = captureAfterPostEffect =
        drawLensFlare = false;
    hasCameraOverrideInRPNames = false;
    // `IsValid` is false from here until a pipeline sets its camera data.
    mainRenderCameraData = nullptr;
    resources = nullptr;
    currentCameraMinDepth = -1;
    distortionDownScaleFactor = 1;
    flip = true;
    return *this;
}

} // namespace Vesk
