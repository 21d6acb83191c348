#pragma once

#include "platform/graphics/CommandBuffer.h"
#include "render/core/UltraRenderTargetHandle.h"
#include "render/core/UltraRendererBase.h"
#include "render/passes/ReflectionSetting.h"

namespace Vesk {

/// A planar reflection: a hidden camera takes the main render camera's lens, looks through the mirror plane of a named
/// scene object with its near plane on that plane, and draws the chosen layers into a reduced, blurred texture that the
/// toon shaders read as "_Lumo_Reflection_Tex".
class ReflectionRenderer final : public UltraRenderer<ReflectionSetting> {
public:
    static const Ref<ReflectionRenderer>& Instance() { return SharedInstance<ReflectionRenderer>(); }

    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    bool isCameraDepthTextureEnable() const override { return false; }
    PATCHABLE void OnEnable() override;
    PATCHABLE void OnDisable() override;
    PATCHABLE void ExcuteUpdate() override;

    /// The reflection through the plane a x + b y + c z + d = 0, whose normal has length 1.
    PATCHABLE static Matrix4x4 GetReflectMatrix(Vector4 plane);
    /// The camera's current projection with its near plane moved onto a world plane.
    PATCHABLE static Matrix4x4 CalculateObliqueMatrix(Vector4 plane, const Camera& camera);

    const Ref<Camera>& reflectionCamera() const { return _reflectionCamera; }
    Ref<RenderTexture> reflectionTexture() const {
        return _reflectionTexture ? _reflectionTexture->GetRenderTexture() : nullptr;
    }

private:
    /// A new target at the quality's scale, with the buffers that draw and blur into it.
    void RemakeTarget(const UltraRenderPipelineContext& context, CameraTextureQulity quality);
    void RecordBlur(const Ref<PropertySheet>& blurSheet, const Ref<RenderTexture>& texture);
    /// Takes the main camera's lens and looks at the scene through the reflection plane.
    void Mirror(const Camera& render);

    CameraTextureQulity _reflectionQuality = CameraTextureQulity::Middle;
    /// The render size that the target was made for.
    float _targetWidth = 0;
    float _targetHeight = 0;
    Ref<SceneObject> _globalReflectionGO;
    Ref<UltraCameraTexture> _reflectionTexture;
    Ref<Camera> _reflectionCamera;
    Ref<CommandBuffer> _reflectionOpaqueBuffer;
    Ref<CommandBuffer> _reflectionImageEffectBuffer;
    Ref<SceneObject> _reflectionPlane;
};

} // namespace Vesk
