#pragma once

#include "render/post/PostEffectRenderer.h"

namespace Vesk {

/// Blurs what lies in front of or behind the point of focus, by each pixel's circle of confusion through a thin lens,
/// read from the depth texture. The blurred half-size image is mixed in by the uber pass.
class SCRIPT_CLASS("Brenn.Plugins.Extend") DepthOfField final : public PostEffectSettingsOf<DepthOfField> {
public:
    static constexpr std::string_view kTypeName = "DepthOfField";

    /// Distance to the point of focus in world units, 0.1 or more; raised to the focal length when below it.
    FloatParameter focusDistance{0.5f};
    /// The f-number, 0.1 to 32.
    FloatParameter aperture{1.4f};
    /// Derives the focal length from the camera's vertical field of view.
    BoolParameter useCameraFov{true};
    /// In millimetres, 1 to 300, used when `useCameraFov` is off.
    FloatParameter focalLength{50.0f};
    KernelSizeParameter kernelSize{KernelSize::Medium};

    std::string_view typeName() const override { return kTypeName; }

protected:
    void CollectParameters(std::vector<UltraParameterOverride*>& list) override {
        list.insert(list.end(), {&focusDistance, &aperture, &useCameraFov, &focalLength, &kernelSize});
    }
};

class DepthOfFieldRenderer final : public PostEffectRendererOf<DepthOfField> {
public:
    /// The film's height in metres.
    static constexpr float kFilmHeight = 0.024f;

    /// What the shader is given for a lens: the focal length and focus distance in metres, the lens coefficient, and
    /// the largest circle of confusion as a fraction of the screen's height.
    struct Lens {
        float focalLength = 0;
        float distance = 0;
        float lensCoeff = 0;
        float maxCoC = 0;
    };
    /// `fieldOfView` is the camera's vertical one in degrees; `height` the frame's in pixels.
    PATCHABLE static Lens LensFor(const DepthOfField& settings, float fieldOfView, int height);

    bool CameraDepthTextureEnable() const override { return true; }
    PATCHABLE void Render(PostEffectRenderContext& context) override;
};

} // namespace Vesk
