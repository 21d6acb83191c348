#pragma once

#include "render/core/UltraManager.h"

#include <array>

namespace Vesk {

/// Gathers up to 32 real-time point lights of the "Default" layer into three global arrays each frame, and records a
/// tile pass that marks, for every 8 by 8 pixels of the render size, which of them matter there. It runs while the
/// frame's quality allows several lights.
class MutilLightsManager final : public UltraManager {
public:
    static constexpr int kVisiableLight = 32;

    static const Ref<MutilLightsManager>& Instance() { return SharedInstance<MutilLightsManager>(); }

    /// Follows the context's `mutilLight`.
    PATCHABLE void InitContext(const Ref<UltraRenderPipelineContext>& context) override;
    PATCHABLE void OnEnable() override;
    PATCHABLE void OnDisable() override;

    /// Publishes the lights and records the tile pass into the main camera's buffers.
    PATCHABLE void RenderLightCulling();

    /// The number of lights that the last frame took.
    int lightCount() const { return _lightCount; }
    const std::vector<Vector4>& attenuations() const { return _visiableLightAttenuation; }

private:
    std::vector<Vector4> _visiableLightColors;
    std::vector<Vector4> _visiableLightPositions;
    std::vector<Vector4> _visiableLightAttenuation;
    int _lightCount = 0;
};

} // namespace Vesk
