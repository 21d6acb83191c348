#include "render/passes/FogRenderer.h"

#include "platform/device/Time.h"
#include "platform/math/Mathf.h"
#include "platform/object/ScopeExit.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {
namespace {

constexpr std::string_view warFogKeyword = "Lumo_FORWARD_WARFOG";

int SquareHeight(CameraTextureSquareSize size) {
    switch (size) {
    case CameraTextureSquareSize::Medium:
        return 384;
    case CameraTextureSquareSize::Large:
        return 512;
    default:
        return 256;
    }
}

} // namespace

void FogRenderer::OnEnable() {
    _warFogCameraRenderTarget = New<UltraCameraTexture>();
    _warFogImageEffectBuffer = New<CommandBuffer>("WarFogImageEffect");
    _warFogBeforForwardOpaque = New<CommandBuffer>("WarFogDrawMesh");
}

void FogRenderer::OnDisable() {
    _fogMode = UltraFogMode::None;
    Shader::SetGlobalVector(LumoUniforms::_Lumo_CustomCameraPosition, {});
    if (_warFogImageEffectBuffer)
        _warFogImageEffectBuffer->Clear();
    if (_warFogBeforForwardOpaque)
        _warFogBeforForwardOpaque->Clear();
    Shader::SetGlobalTexture(LumoUniforms::_Lumo_WarFog_Tex, UltraRuntimeUtilities::whiteTexture());
    Shader::DisableKeyword(warFogKeyword);
    if (_warFogCameraRenderTarget)
        _warFogCameraRenderTarget->CleanUp();
    RenderTexture::ReleaseTemporary(std::exchange(_warfogTexture, nullptr));
    UltraRuntimeUtilities::Destroy(std::exchange(_globalWarFogGO, nullptr));
    _warFogCamera = nullptr;
}

void FogRenderer::ExcuteUpdate() {
    if (!_ultraRPContext || !_rendererSetting)
        return;
    const FogSetting::Settings& settings = _rendererSetting->settings();
    // The fog object dies with its scene; the war fog then starts again as if switched into.
    if (_fogMode == UltraFogMode::WarFog && !_warFogCamera) {
        LeaveWarFog();
        _fogMode = UltraFogMode::None;
    }
    if (settings.fogMode != _fogMode) {
        if (settings.fogMode == UltraFogMode::WarFog)
            EnterWarFog(settings);
        else
            LeaveWarFog();
        _fogMode = settings.fogMode;
    }
    Shader::SetGlobalColor(LumoUniforms::_Lumo_FogColor, settings.fogColor);
    if (_fogMode == UltraFogMode::WarFog) {
        UpdateWarFog(settings);
        return;
    }
    // Nothing draws the places outside the war fog: they go, as after an update of it that draws nothing, rather than
    // piling up from scripts that queue them every frame.
    _drawMeshMartixList.clear();
    if (_fogMode == UltraFogMode::Default)
        Shader::SetGlobalVector(LumoUniforms::_Lumo_CustomCameraPosition,
                                Vector4(settings.fogCamerPostion, settings.useFixedFogCamera ? 1.0f : 0.0f));
}

void FogRenderer::EnterWarFog(const FogSetting::Settings& settings) {
    _globalWarFogGO = SceneObject::Create("UltraRP-WarFogManager");
    const Ref<Camera> camera = _globalWarFogGO->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Nothing;
    camera->backgroundColor = Color::black();
    camera->allowHDR = false;
    camera->allowMSAA = false;
    camera->orthographic = true;
    camera->cullingMask = -1;
    camera->farClipPlane = 150;
    _globalWarFogGO->transform()->setPosition(settings.warFogPostion);
    _globalWarFogGO->transform()->setRotation(settings.warFogRotation);
    camera->orthographicSize = settings.warFogOrthographicSize;
    camera->commandBuffers.Add(CameraEvent::BeforeImageEffects, _warFogImageEffectBuffer);
    camera->commandBuffers.Add(CameraEvent::BeforeForwardOpaque, _warFogBeforForwardOpaque);
    _warFogCamera = camera;
    // A new camera has no target yet.
    _warFogCameraRenderTarget->valid = false;
    Shader::EnableKeyword(warFogKeyword);
}

void FogRenderer::LeaveWarFog() {
    _warFogCameraRenderTarget->CleanUp();
    UltraRuntimeUtilities::Destroy(std::exchange(_globalWarFogGO, nullptr));
    _warFogCamera = nullptr;
    Shader::DisableKeyword(warFogKeyword);
    Shader::SetGlobalVector(LumoUniforms::_Lumo_CustomCameraPosition, {});
}

void FogRenderer::UpdateWarFog(const FogSetting::Settings& settings) {
    Camera& camera = *_warFogCamera;
    PlaceHiddenCamera(camera, _ultraRPContext->currentCameraMinDepth - 3);
    camera.cullingMask = settings.warFogLayerMask;
    camera.clearFlags = settings.warFogMarkMode ? CameraClearFlags::Nothing : CameraClearFlags::SolidColor;
    if (settings.warFogSquareSize != _warFogSquareSize || !_warFogCameraRenderTarget->valid ||
        settings.warFogAspect != _warFogAspect)
        RebuildWarFogTarget(settings);
    RecordReveals();
    Shader::SetGlobalMatrix(LumoUniforms::_Lumo_WarFog_ProjectorMatrix,
                            camera.projectionMatrix() * camera.worldToCameraMatrix());
    Shader::SetGlobalFloat(LumoUniforms::_Lumo_WarFog_HeightEnd, settings.warFogHeightEnd);
    Shader::SetGlobalFloat(LumoUniforms::_Lumo_WarFog_HeightStar, settings.warFogHeightStart);
}

void FogRenderer::RebuildWarFogTarget(const FogSetting::Settings& settings) {
    // Found before anything changes: without the blur shader the target stays due, and is made once it is there.
    const Ref<UltraPropertySheetFactory>& factory = _ultraRPContext->ultraPropertySheetFactory;
    const Ref<PropertySheet> blurSheet = factory ? factory->Get(UltraRuntimeUtilities::blurShaderName) : nullptr;
    _warFogSquareSize = settings.warFogSquareSize;
    _warFogAspect = settings.warFogAspect;
    _warFogCamera->setAspect(_warFogAspect);
    _warFogCameraRenderTarget->CleanUp();
    const int height = SquareHeight(_warFogSquareSize);
    // Scripts may write an aspect that is not a number, which no cast to a size may take.
    const int width = std::max(1, Mathf::ToInt(float(height) * _warFogAspect));
    _warFogCameraRenderTarget->SetCameraTexture(_warFogCamera, 1, width, height, UltraRPTextureFormat::WarFogTexture,
                                                false);
    const Ref<RenderTexture> target = _warFogCameraRenderTarget->GetRenderTexture();
    RenderTexture::ReleaseTemporary(_warfogTexture);
    _warfogTexture = RenderTexture::GetTemporary(target->width(), target->height(), 0, target->format());
    _warfogTexture->setName("URP-WarFogTexture");

    CommandBuffer& buffer = *_warFogImageEffectBuffer;
    buffer.Clear();
    const int quarterWidth = std::max(1, target->width() >> 2);
    const int quarterHeight = std::max(1, target->height() >> 2);
    buffer.GetTemporaryRT(LumoUniforms::_Lumo_WarFog_TexTemp1, quarterWidth, quarterHeight, 0, target->filterMode,
                          target->format());
    buffer.GetTemporaryRT(LumoUniforms::_Lumo_WarFog_TexTemp2, quarterWidth, quarterHeight, 0, target->filterMode,
                          target->format());
    buffer.Blit(target, LumoUniforms::_Lumo_WarFog_TexTemp1);
    if (blurSheet) {
        const PropertySheet& blur = *blurSheet;
        UltraRuntimeUtilities::BlitFullscreenMesh(buffer, LumoUniforms::_Lumo_WarFog_TexTemp1,
                                                  LumoUniforms::_Lumo_WarFog_TexTemp2, blur, 2,
                                                  FullScreenMesh::Triangle);
        UltraRuntimeUtilities::BlitFullscreenMesh(buffer, LumoUniforms::_Lumo_WarFog_TexTemp2, _warfogTexture, blur, 2,
                                                  FullScreenMesh::Triangle);
    }
    buffer.ReleaseTemporaryRT(LumoUniforms::_Lumo_WarFog_TexTemp1);
    buffer.ReleaseTemporaryRT(LumoUniforms::_Lumo_WarFog_TexTemp2);
    Shader::SetGlobalTexture(LumoUniforms::_Lumo_WarFog_Tex, _warfogTexture);
}

void FogRenderer::RecordReveals() {
    // The places survive an update that draws; a request waits for places.
    CommandBuffer& reveal = *_warFogBeforForwardOpaque;
    if (_needInitedDraw && _initedDrawMesh && !_drawMeshMartixList.empty() &&
        _ultraRPContext->ultraPropertySheetFactory) {
        // Found before anything is recorded. Without the reveal shader the look-up raises, and the places go as after
        // an update that draws nothing; the request waits for the shader.
        const ScopeExit dropOnFailure([&] {
            if (_needInitedDraw) {
                _drawMeshMartixList.clear();
                reveal.Clear();
            }
        });
        const Ref<Material> material =
            _ultraRPContext->ultraPropertySheetFactory->Get(UltraRuntimeUtilities::warFogEyeShaderName)->material;
        reveal.Clear();
        UltraRuntimeUtilities::SetRenderTargetWithLoadStoreAction(reveal, _warFogCameraRenderTarget->GetRenderTexture(),
                                                                  LoadAction::DontCare, StoreAction::Store);
        for (const Matrix4x4& matrix : _drawMeshMartixList)
            reveal.DrawMesh(_initedDrawMesh, matrix, material, 0, 0);
        _needInitedDraw = false;
        _revealFrame = Time::frameCount();
    } else if (_revealFrame != Time::frameCount()) {
        // A second pipeline that updates the pass in the same frame leaves the reveals of the first for the fog
        // camera's render, which comes after both.
        _drawMeshMartixList.clear();
        reveal.Clear();
    }
}

void FogRenderer::PrepareWarFogInstanceDraw(const Ref<Transform>& transform) {
    if (!transform)
        return;
    // Places wait for the next update of the pass. Without one in the frame after they came, the pass is off, or no
    // camera renders into the pipeline, and nothing would take them: scripts that queue places every frame would pile
    // them up for as long as that lasts, and the first update would then draw them all at once.
    const int frame = Time::frameCount();
    if (_drawMeshMartixList.empty() || frame - _firstPlacementFrame > 1) {
        _drawMeshMartixList.clear();
        _firstPlacementFrame = frame;
    }
    _drawMeshMartixList.push_back(transform->localToWorldMatrix());
}

void FogRenderer::PrepareWarFogInstanceDraw(const std::vector<Ref<Transform>>& transforms) {
    for (const Ref<Transform>& transform : transforms)
        PrepareWarFogInstanceDraw(transform);
}

void FogRenderer::ExcuteWarFogInstanceDraw(const Ref<Mesh>& mesh) {
    _initedDrawMesh = mesh;
    _needInitedDraw = true;
}

} // namespace Vesk
