#include "render/passes/ReflectionRenderer.h"

#include "core/scene/ShaderUtils.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRuntimeUtilities.h"

#include <cmath>

namespace Vesk {
namespace {

constexpr std::string_view reflectionKeyword = "Lumo_FORWARD_REFLECTION";
constexpr std::string_view reflectionReplaceShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_ReflectionReplace";

float ReflectionScale(CameraTextureQulity quality) {
    switch (quality) {
    case CameraTextureQulity::Low:
        return 0.25f;
    case CameraTextureQulity::Height:
        return 0.75f;
    default:
        return 0.5f;
    }
}

/// The spread of the reflection's blur, in texels of its target.
constexpr float reflectionBlurRadius = 0.25f;

float SignOf(float value) {
    return value >= 0 ? 1.0f : -1.0f;
}

bool IsFinite(const Matrix4x4& m) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(m.Get(row, column)))
                return false;
    return true;
}

} // namespace

void ReflectionRenderer::OnEnable() {
    _globalReflectionGO = SceneObject::Create("UltraRP-GlobalReflectionManager");
    SceneObject::DontDestroyOnLoad(_globalReflectionGO);
    _reflectionTexture = New<UltraCameraTexture>();
    const Ref<Camera> camera = _globalReflectionGO->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    camera->allowHDR = false;
    camera->allowMSAA = false;
    camera->cullingMask = -1;
    camera->SetReplacementShader(ShaderUtils::Find(std::string(reflectionReplaceShaderName)), "REFELCTIONTYPE");
    camera->depth = (_ultraRPContext ? _ultraRPContext->currentCameraMinDepth : 0) - 2;
    _reflectionOpaqueBuffer = New<CommandBuffer>("Relfection Opaque");
    camera->commandBuffers.Add(CameraEvent::BeforeForwardOpaque, _reflectionOpaqueBuffer);
    _reflectionImageEffectBuffer = New<CommandBuffer>("Relfection ImageEffect");
    camera->commandBuffers.Add(CameraEvent::BeforeImageEffects, _reflectionImageEffectBuffer);
    _reflectionCamera = camera;
    Shader::EnableKeyword(reflectionKeyword);
}

void ReflectionRenderer::OnDisable() {
    Shader::DisableKeyword(reflectionKeyword);
    Shader::SetGlobalTexture(LumoUniforms::_Lumo_Reflection_Tex, UltraRuntimeUtilities::whiteTexture());
    if (_reflectionOpaqueBuffer)
        _reflectionOpaqueBuffer->Clear();
    if (_reflectionImageEffectBuffer)
        _reflectionImageEffectBuffer->Clear();
    _reflectionPlane = nullptr;
    if (_reflectionTexture)
        _reflectionTexture->CleanUp();
    UltraRuntimeUtilities::Destroy(std::exchange(_globalReflectionGO, nullptr));
    _reflectionCamera = nullptr;
}

void ReflectionRenderer::ExcuteUpdate() {
    if (!_ultraRPContext || !_rendererSetting)
        return;
    // Whoever destroyed the holder took the camera with it; it is made again as on an enable.
    if (!_reflectionCamera) {
        OnDisable();
        OnEnable();
    }
    const UltraRenderPipelineContext& context = *_ultraRPContext;
    const ReflectionSetting::Settings& settings = _rendererSetting->settings();
    Camera& camera = *_reflectionCamera;
    PlaceHiddenCamera(camera, context.currentCameraMinDepth - 2);
    camera.cullingMask = settings.reflectionLayerMask;

    // The size is compared as well as the frame's flag, which a frame that renders no camera does not pass on.
    if (settings.reflectionQuality != _reflectionQuality || !_reflectionTexture->valid || context.resolutionChange ||
        context.width != _targetWidth || context.height != _targetHeight)
        RemakeTarget(context, settings.reflectionQuality);

    if (!_reflectionPlane)
        _reflectionPlane = SceneObject::Find(settings.reflectionPlaneName);
    if (!_reflectionPlane || !context.mainRenderCameraData)
        return;
    const Ref<Camera> render = context.mainRenderCameraData->renderCamera();
    if (!render || render->clearFlags == CameraClearFlags::Depth)
        return;
    Mirror(*render);
}

void ReflectionRenderer::RemakeTarget(const UltraRenderPipelineContext& context, CameraTextureQulity quality) {
    // Found before anything changes: without the blur shader the target stays due, and is made once it is there.
    const Ref<PropertySheet> blur = context.ultraPropertySheetFactory
                                        ? context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::blurShaderName)
                                        : nullptr;
    _reflectionQuality = quality;
    _targetWidth = context.width;
    _targetHeight = context.height;
    _reflectionTexture->CleanUp();
    _reflectionTexture->SetCameraTexture(_reflectionCamera, ReflectionScale(_reflectionQuality), int(context.width),
                                         int(context.height), UltraRPTextureFormat::ReflectionTexture, false);
    const Ref<RenderTexture> texture = _reflectionTexture->GetRenderTexture();
    // The mirrored view turns the triangles' winding round.
    _reflectionOpaqueBuffer->Clear();
    _reflectionOpaqueBuffer->SetInvertCulling(true);
    RecordBlur(blur, texture);
    Shader::SetGlobalTexture(LumoUniforms::_Lumo_Reflection_Tex, texture);
}

void ReflectionRenderer::RecordBlur(const Ref<PropertySheet>& blurSheet, const Ref<RenderTexture>& texture) {
    CommandBuffer& blur = *_reflectionImageEffectBuffer;
    blur.Clear();
    blur.SetInvertCulling(false);
    blur.SetGlobalFloat(LumoUniforms::_BlurRadius, reflectionBlurRadius);
    if (!blurSheet)
        return;
    // Into a temporary target with the blur's first pass, and back with its second. The draws take the sheet's values
    // as they are now, which override the global: the shadow pass and the post-effect blur leave theirs there.
    const PropertySheet& sheet = *blurSheet;
    sheet.properties->SetFloat(LumoUniforms::_BlurRadius, reflectionBlurRadius);
    blur.GetTemporaryRT(LumoUniforms::_Reflection_BlurTex, texture->width(), texture->height(), 0, texture->filterMode,
                        texture->format());
    UltraRuntimeUtilities::BlitFullscreenMesh(blur, texture, LumoUniforms::_Reflection_BlurTex, sheet, 0,
                                              FullScreenMesh::Triangle);
    UltraRuntimeUtilities::BlitFullscreenMesh(blur, LumoUniforms::_Reflection_BlurTex, texture, sheet, 1,
                                              FullScreenMesh::Triangle);
    blur.ReleaseTemporaryRT(LumoUniforms::_Reflection_BlurTex);
}

void ReflectionRenderer::Mirror(const Camera& render) {
    Camera& camera = *_reflectionCamera;
    if (camera.fieldOfView != render.fieldOfView) {
        camera.ResetProjectionMatrix();
        camera.fieldOfView = render.fieldOfView;
    }
    camera.farClipPlane = render.farClipPlane;
    camera.nearClipPlane = render.nearClipPlane;
    camera.orthographic = render.orthographic;
    camera.orthographicSize = render.orthographicSize;
    camera.setAspect(render.aspect());

    const Transform& mirror = *_reflectionPlane->transform();
    const Vector3 normal = mirror.up();
    const Vector4 plane(normal, -Vector3::Dot(normal, mirror.position()));
    camera.setWorldToCameraMatrix(render.worldToCameraMatrix() * GetReflectMatrix(plane));
    // A mirror through the eye leaves no near plane to move, and the oblique projection is then not finite. Each frame
    // builds on the last one's projection, so that frame takes the camera's own, from which the next starts afresh.
    const Matrix4x4 oblique = CalculateObliqueMatrix(plane, camera);
    if (IsFinite(oblique))
        camera.setProjectionMatrix(oblique);
    else
        camera.ResetProjectionMatrix();
}

Matrix4x4 ReflectionRenderer::GetReflectMatrix(Vector4 plane) {
    const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
    Matrix4x4 m;
    m.SetRow(0, {1 - 2 * a * a, -2 * a * b, -2 * a * c, -2 * a * d});
    m.SetRow(1, {-2 * a * b, 1 - 2 * b * b, -2 * b * c, -2 * b * d});
    m.SetRow(2, {-2 * a * c, -2 * b * c, 1 - 2 * c * c, -2 * c * d});
    m.SetRow(3, {0, 0, 0, 1});
    return m;
}

Matrix4x4 ReflectionRenderer::CalculateObliqueMatrix(Vector4 plane, const Camera& camera) {
    const Vector4 clip = camera.worldToCameraMatrix().inverse().transpose() * plane;
    Matrix4x4 projection = camera.projectionMatrix();
    const Vector4 q = projection.inverse() * Vector4(SignOf(clip.x), SignOf(clip.y), 1, 1);
    const float scale = 2 / Vector4::Dot(clip, q);
    const Vector4 c(clip.x * scale, clip.y * scale, clip.z * scale, clip.w * scale);
    const Vector4 last = projection.GetRow(3);
    projection.SetRow(2, {c.x - last.x, c.y - last.y, c.z - last.z, c.w - last.w});
    return projection;
}

} // namespace Vesk
