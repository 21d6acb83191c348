/*
 * Runs the shadow pass as a small state machine: ExcuteUpdate compares the setting's mode with the
 * applied one, lets SwitchMode build or drop the projector, maps and keywords, and then refreshes
 * the active parts. A capture takes its own route over two frames: CacheShadowMap marks a light,
 * ExcutePreRender hooks buffers around its shadow map, ExcutePostRender reads the matrix back, and
 * the next ExcutePreRender restores the light. UpdateScreenSpace samples the resulting map and
 * matrix. OnEnable must come first, since it makes the buffers and the projector texture.
 */
#include "render/passes/ShadowRenderer.h"

#include "core/scene/ShaderUtils.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/math/Mathf.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraCameraData.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {
namespace {

constexpr std::string_view shadowReplaceShaderName = "Hidden/Q5/Lumo-ToonURP/Lumo_ShadowReplace";
constexpr std::string_view projectShadowKeyword = "Lumo_FORWARD_PROJECTSHADOW";
constexpr std::string_view screenSpaceShadowKeyword = "Lumo_FORWARD_SCREENSPACESHADOW";

// The scale goes to SetCameraTexture along with the render size, so Low on a 1920 wide render
// stands for 672 texels. Middle has no case of its own and shares 0.5 with unlisted values.
float ProjectorScale(CameraTextureQulity quality) {
    switch (quality) {
    case CameraTextureQulity::Low:
        return 0.35f;
    case CameraTextureQulity::Height:
        return 0.6f;
    default:
        return 0.5f;
    }
}

// Mix passes both this test and the next one, so in that mode a single ExcuteUpdate refreshes both
// kinds of shadow.
bool IsProjectorMode(UltraShadowMode mode) {
    return mode == UltraShadowMode::CastShadow || mode == UltraShadowMode::Mix;
}

bool IsScreenSpaceMode(UltraShadowMode mode) {
    return mode == UltraShadowMode::CacheScreenSpaceShadow || mode == UltraShadowMode::Mix;
}

/// The float format where the device draws into it, else the half one, else none.
std::optional<RenderTextureFormat> BakeFormat() {
    for (const RenderTextureFormat format : {RenderTextureFormat::ARGBFloat, RenderTextureFormat::ARGBHalf})
        if (UltraTextureFormatUtilities::IsSupported(format))
            return format;
    return std::nullopt;
}

} // namespace

// Asks the setting rather than the applied _shadowMode, so the answer changes at once, before
// ExcuteUpdate has switched. The active() test must stay first because it guards the null setting.
bool ShadowRenderer::isCameraDepthTextureEnable() const {
    return active() && IsScreenSpaceMode(_rendererSetting->settings().shadowMode);
}

void ShadowRenderer::OnEnable() {
    _shadowProjectImageEffectBuffer = New<CommandBuffer>("Shadow ImageEffect");
    _cacheShadowBuffer = New<CommandBuffer>("Grab Shadow Cache");
    _beforeShadowBuffer = New<CommandBuffer>("Before Shadow Render");
    _shadowProjectTexture = New<UltraCameraTexture>();
}

void ShadowRenderer::OnDisable() {
    // Forgetting the applied mode makes the first ExcuteUpdate after re-enabling see a difference,
    // so SwitchMode rebuilds what is torn down here.
    _shadowMode = UltraShadowMode::None;
    for (const Ref<CommandBuffer>& buffer : {_shadowProjectImageEffectBuffer, _cacheShadowBuffer, _beforeShadowBuffer})
        if (buffer)
            buffer->Clear();
    DestroyCachedMaps();
    _needUpdateCacheShadow = false;
    // Needs the two light buffers to detach them, which is why they are cleared above but their
    // references are kept.
    RestoreLight();
    Shader::DisableKeyword(screenSpaceShadowKeyword);
    DestroyProjector();
    Shader::DisableKeyword(projectShadowKeyword);
}

void ShadowRenderer::ExcuteUpdate() {
    if (!_ultraRPContext || !_rendererSetting)
        return;
    const ShadowSetting::Settings& settings = _rendererSetting->settings();
    if (settings.shadowMode != _shadowMode)
        SwitchMode(settings);
    if (IsProjectorMode(_shadowMode))
        UpdateProjector(settings);
    // Tests _shadowMode afresh, because UpdateProjector resets it to None when the projector is
    // lost; in Mix the screen-space part then also waits for the next frame.
    if (IsScreenSpaceMode(_shadowMode))
        UpdateScreenSpace(settings);
}

// Keeps what the old and new modes share and drops the rest: going from Mix to
// CacheScreenSpaceShadow destroys the projector but keeps the cached maps, while going from Mix to
// CastShadow does the reverse. Entering a screen-space mode captures nothing by itself; that takes
// a call to CacheShadowMap.
void ShadowRenderer::SwitchMode(const ShadowSetting::Settings& settings) {
    const UltraShadowMode mode = settings.shadowMode;
    if (!IsProjectorMode(mode)) {
        DestroyProjector();
        Shader::DisableKeyword(projectShadowKeyword);
        if (mode == UltraShadowMode::CacheScreenSpaceShadow) {
            Shader::EnableKeyword(screenSpaceShadowKeyword);
        } else {
            DestroyCachedMaps();
            Shader::DisableKeyword(screenSpaceShadowKeyword);
        }
    } else {
        if (!_globalProjectorGO) {
            _globalProjectorGO = SceneObject::Create("UltraRP-GlobalShadowProjectorManager");
            // The projector belongs to the pass and not to a scene, so it has to outlive scene
            // loads.
            SceneObject::DontDestroyOnLoad(_globalProjectorGO);
            const Ref<Camera> camera = _globalProjectorGO->AddComponent<Camera>();
            camera->allowHDR = false;
            camera->allowMSAA = false;
            camera->clearFlags = CameraClearFlags::SolidColor;
            // Texels that no caster covers stay at zero in all four channels.
            camera->backgroundColor = Color::clear();
            // Only a starting value: UpdateProjector puts the caster layers here every frame.
            camera->cullingMask = -1;
            camera->orthographic = true;
            camera->farClipPlane = 200;
            // With a replacement tag, only objects whose shader has a SHADOWTYPE value matching a
            // subshader of the replacement are drawn.
            camera->SetReplacementShader(ShaderUtils::Find(std::string(shadowReplaceShaderName)), "SHADOWTYPE");
            // Attached once per projector camera and still empty at first; UpdateProjector clears
            // and records the same buffer whenever it remakes the texture.
            camera->commandBuffers.Add(CameraEvent::BeforeImageEffects, _shadowProjectImageEffectBuffer);
            _shadowProjectorCamera = camera;
        }
        // The pose is taken only on entering a projector mode.
        const Ref<Transform>& transform = _globalProjectorGO->transform();
        transform->setPosition(settings.shadowProjectorPostion);
        transform->setRotation(settings.shadowProjectorRotation);
        _shadowProjectorCamera->orthographicSize = settings.shadowProjectorOrthographicSize;
        Shader::EnableKeyword(projectShadowKeyword);
        if (mode == UltraShadowMode::CastShadow) {
            DestroyCachedMaps();
            Shader::DisableKeyword(screenSpaceShadowKeyword);
        } else {
            Shader::EnableKeyword(screenSpaceShadowKeyword);
        }
    }
    _shadowMode = mode;
}

void ShadowRenderer::UpdateProjector(const ShadowSetting::Settings& settings) {
    // The scene that held the projector may be gone; a new one is made at the next switch into a projector mode.
    if (!_shadowProjectorCamera) {
        DestroyProjector();
        // With None as the applied mode, the next ExcuteUpdate finds that the setting differs and
        // runs SwitchMode, which makes a new projector.
        _shadowMode = UltraShadowMode::None;
        return;
    }
    const UltraRenderPipelineContext& context = *_ultraRPContext;
    // Cameras draw in rising depth order, so one below the lowest gets the texture drawn before
    // the scene samples it: a minimum of 0 gives -1.
    PlaceHiddenCamera(*_shadowProjectorCamera, context.currentCameraMinDepth - 1);
    _shadowProjectorCamera->cullingMask = settings.shadowCasterLayerMask;
    // The size is compared as well as the frame's flag, which a frame that renders no camera does not pass on.
    if (settings.shadowQuality != _shadowQuality || !_shadowProjectTexture->valid || context.resolutionChange ||
        context.width != _projectorWidth || context.height != _projectorHeight) {
        // Found before anything changes: without the blur shader the texture stays due, and is made once it is there.
        const Ref<PropertySheet> blur =
            settings.shadowQuality == CameraTextureQulity::Height && context.ultraPropertySheetFactory
                ? context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::blurShaderName)
                : nullptr;
        _shadowProjectTexture->CleanUp();
        _shadowQuality = settings.shadowQuality;
        _projectorWidth = context.width;
        _projectorHeight = context.height;
        _shadowProjectTexture->SetCameraTexture(
            _shadowProjectorCamera, ProjectorScale(_shadowQuality), int(context.width), int(context.height),
            UltraRPTextureFormat::ShadowTexture, _shadowQuality == CameraTextureQulity::Middle);
        // The buffer stays attached across remakes, so old commands would go on naming the
        // released texture. Without a blur it is left empty.
        _shadowProjectImageEffectBuffer->Clear();
        const Ref<RenderTexture> texture = _shadowProjectTexture->GetRenderTexture();
        if (blur) {
            blur->properties->SetFloat(LumoUniforms::_BlurRadius, 0.1f);
            CommandBuffer& buffer = *_shadowProjectImageEffectBuffer;
            // A target cannot be read and written in the same draw, so pass 0 blurs into a
            // temporary copy of equal size and format, and pass 1 blurs from there back into the
            // texture.
            buffer.GetTemporaryRT(LumoUniforms::_Lumo_Shadow_BlurTex, texture->width(), texture->height(), 0,
                                  texture->filterMode, texture->format());
            UltraRuntimeUtilities::BlitFullscreenMesh(buffer, texture, LumoUniforms::_Lumo_Shadow_BlurTex, *blur, 0,
                                                      FullScreenMesh::Triangle);
            UltraRuntimeUtilities::BlitFullscreenMesh(buffer, LumoUniforms::_Lumo_Shadow_BlurTex, texture, *blur, 1,
                                                      FullScreenMesh::Triangle);
            buffer.ReleaseTemporaryRT(LumoUniforms::_Lumo_Shadow_BlurTex);
        }
        Shader::SetGlobalTexture(LumoUniforms::_Lumo_Shadow_Tex, texture);
    }
    // Takes a world position to the projector's clip space: the view matrix applies first, then
    // the projection. It is set every frame, unlike the texture, which is published only when
    // remade.
    Shader::SetGlobalMatrix(LumoUniforms::_Lumo_Shadow_ProjectorMatrix,
                            _shadowProjectorCamera->projectionMatrix() * _shadowProjectorCamera->worldToCameraMatrix());
    Shader::SetGlobalFloat(LumoUniforms::_Lumo_Shadow_Thickness, settings.shadowThickness);
}

void ShadowRenderer::UpdateScreenSpace(const ShadowSetting::Settings& settings) {
    UltraRenderPipelineContext& context = *_ultraRPContext;
    if (!context.mainRenderCameraData || !context.ultraPropertySheetFactory)
        return;
    const Ref<PropertySheet>& sheet = context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::shadowShaderName);
    sheet->properties->SetMatrix(LumoUniforms::_Shadow_BakeMatrix, _cacheWorldToShadowMatrix);
    // The range is scaled down, so 5 becomes 0.005. The far distance is held at least 0.1 beyond
    // the near one: near 2 with far 1 gives 2.1.
    sheet->properties->SetVector(LumoUniforms::_PenumbraParam,
                                 {float(settings.shadowSampleCount), settings.penumbraRange * 0.001f,
                                  settings.penumbraReduceNear,
                                  std::max(settings.penumbraReduceNear + 0.1f, settings.penumbraReduceFar)});
    if (context.ultraRenderTargetDescChange || !_screenspaceShadowMap) {
        UltraRuntimeUtilities::Destroy(_screenspaceShadowMap);
        // As the shared target that it covers, at least one texel and at most the largest texture, whatever the scale.
        const int width = std::clamp(Mathf::ToInt(context.width * context.renderScale), 1, Texture::MaxSize);
        const int height = std::clamp(Mathf::ToInt(context.height * context.renderScale), 1, Texture::MaxSize);
        const RenderTextureFormat format =
            UltraTextureFormatUtilities::Preferred(RenderTextureFormat::RHalf, RenderTextureFormat::Default);
        // Linear, so that no colour conversion alters the stored shadow values.
        _screenspaceShadowMap = New<RenderTexture>(width, height, 0, format, RenderTextureReadWrite::Linear);
        _screenspaceShadowMap->setName("Screen Space ShadowMap");
    }
    CommandBuffer& buffer = *context.mainRenderCameraData->legacyCommanderBeforeOpaque;
    // Pass 0 of this shader is the matrix bake that ExcutePostRender uses, hence the + 1: soft
    // mode 0 draws with pass 1. Inserting a pass in the shader would shift both uses.
    UltraRuntimeUtilities::BlitFullscreenMesh(buffer, _cacheShadowMap, _screenspaceShadowMap, *sheet,
                                              int(settings.softShadowMode) + 1, FullScreenMesh::Quad);
    buffer.SetGlobalTexture(LumoUniforms::_Lumo_ScreenSpaceShadow_Tex, _screenspaceShadowMap);
    buffer.SetGlobalTexture(LumoUniforms::_Lumo_ShadowLut, settings.shadowLutTexture);
    buffer.SetGlobalColor(LumoUniforms::_Lumo_ShadowColor, settings.shadowColor);
    buffer.SetGlobalColor(LumoUniforms::_Lumo_ShadowBorderColor, settings.shadowBorderColor);
}

void ShadowRenderer::CacheShadowMap(const Ref<Light>& light) {
    if (!light)
        return;
    // _lastShadowLight is the only record of a changed light. Overwriting it without restoring
    // would leave the earlier light at strength 0 with the capture buffers still attached.
    if (_lastShadowLight && _lastShadowLight != light)
        RestoreLight();
    _lastShadowLight = light;
    light->shadowStrength = 0;
    // The light must have shadows switched on for its map to be drawn and its shadow map events to
    // fire; the zero strength above keeps the result from darkening the scene.
    light->shadows = LightShadows::Hard;
    _needUpdateCacheShadow = true;
}

// Mix is read from the setting, the cached mode from what SwitchMode has applied. While this is
// false, a pending request is neither carried out nor dropped.
bool ShadowRenderer::HasScreenSpacePart() const {
    return (_rendererSetting && _rendererSetting->settings().shadowMode == UltraShadowMode::Mix) ||
           _shadowMode == UltraShadowMode::CacheScreenSpaceShadow;
}

void ShadowRenderer::ExcutePreRender() {
    if (!HasScreenSpacePart())
        return;
    // A light destroyed since the request takes the request with it.
    if (_lastShadowLight.identity() && !_lastShadowLight) {
        _lastShadowLight = nullptr;
        _needUpdateCacheShadow = false;
        return;
    }
    if (_needUpdateCacheShadow && _lastShadowLight) {
        Light& light = *_lastShadowLight;
        const ShadowSetting::Settings& settings = _rendererSetting->settings();
        _cacheShadowBuffer->Clear();
        // A request can last several frames, since ExcutePostRender leaves it pending while there
        // is no sheet factory. Removing first keeps the buffers from being attached twice.
        light.commandBuffers.Remove(LightEvent::BeforeShadowMap, _beforeShadowBuffer);
        light.commandBuffers.Remove(LightEvent::AfterShadowMap, _cacheShadowBuffer);
        light.commandBuffers.Add(LightEvent::BeforeShadowMap, _beforeShadowBuffer);
        light.commandBuffers.Add(LightEvent::AfterShadowMap, _cacheShadowBuffer);
        // The biases are baked into the captured map, so a later change in the setting shows only
        // after another capture.
        light.shadowBias = settings.shadowBias;
        light.shadowNormalBias = settings.shadowNormalBias;
        EnsureCachedShadowMapExist();
        _beforeShadowBuffer->Clear();
        // The flag is 1 just while this light's shadow map is drawn: this buffer runs before the
        // map and _cacheShadowBuffer sets it back to 0 after it.
        _beforeShadowBuffer->SetGlobalFloat(LumoUniforms::_Lumo_ShadowBeforeRender, 1);
        _cacheShadowBuffer->SetGlobalFloat(LumoUniforms::_Lumo_ShadowBeforeRender, 0);
        const RenderTargetId current(RenderTargetId::Kind::CurrentActive);
        // Shadow maps are normally sampled with a depth comparison; raw mode makes the blit copy
        // the depths themselves.
        _cacheShadowBuffer->SetShadowSamplingMode(current, ShadowSamplingMode::RawDepth);
        _cacheShadowBuffer->Blit(current, _cacheShadowMap);
    } else if (!_needUpdateCacheShadow && _lastShadowLight) {
        RestoreLight();
    }
}

void ShadowRenderer::ExcutePostRender() {
    if (!HasScreenSpacePart() || !_needUpdateCacheShadow || !_ultraRPContext ||
        !_ultraRPContext->ultraPropertySheetFactory)
        return;
    // Without float targets the matrix cannot be read back; the previous one stays.
    const std::optional<RenderTextureFormat> found = BakeFormat();
    if (!found) {
        _needUpdateCacheShadow = false;
        return;
    }
    // The request ends here also when the shadow shader is missing and the look-up below raises, so that the light is
    // put back the next frame rather than captured again each frame; nothing is made before that look-up.
    _needUpdateCacheShadow = false;
    const Ref<PropertySheet>& sheet =
        _ultraRPContext->ultraPropertySheetFactory->Get(UltraRuntimeUtilities::shadowShaderName);
    const RenderTextureFormat format = *found;
    // Four texels of four channels hold the sixteen matrix elements. Linear storage keeps them
    // free of colour conversion.
    const Ref<RenderTexture> bake = New<RenderTexture>(2, 2, 0, format, RenderTextureReadWrite::Linear);
    bake->setName("Cache Shadow Matrix");
    bake->filterMode = FilterMode::Bilinear;
    bake->Create();
    const Ref<CommandBuffer> buffer = New<CommandBuffer>("BakeWorldToShadowMatrix");
    UltraRuntimeUtilities::BlitFullscreenMesh(*buffer, RenderTargetId(), bake, *sheet, 0, FullScreenMesh::Quad);
    Graphics::ExecuteCommandBuffer(*buffer);

    const Ref<Texture2D> readBack = New<Texture2D>(
        2, 2, format == RenderTextureFormat::ARGBFloat ? TextureFormat::RGBAFloat : TextureFormat::RGBAHalf);
    // ReadPixels reads from the active target, so the bake has to be active first; it is released
    // again before the texture is destroyed.
    RenderTexture::active = bake;
    readBack->ReadPixels({0, 0, 2, 2}, 0, 0);
    RenderTexture::active = nullptr;
    const auto texel = [&](int x, int y) { return readBack->GetPixel(x, y).ToVector(); };
    // Each texel is one matrix row: y = 1 holds rows 0 and 1, y = 0 holds rows 2 and 3. The order
    // must match what pass 0 writes.
    _cacheWorldToShadowMatrix.SetRow(0, texel(0, 1));
    _cacheWorldToShadowMatrix.SetRow(1, texel(1, 1));
    _cacheWorldToShadowMatrix.SetRow(2, texel(0, 0));
    _cacheWorldToShadowMatrix.SetRow(3, texel(1, 0));
    UltraRuntimeUtilities::Destroy(bake);
    UltraRuntimeUtilities::Destroy(readBack);
}

void ShadowRenderer::EnsureCachedShadowMapExist() {
    const int level = std::clamp(int(Settings::GetInteger("graphics.shadowResolution", 1)), 0, 3);
    // Each level doubles the side: level 0 gives 1024, the default 1 gives 2048, and 3, the
    // highest after clamping, gives 8192.
    const int size = kMimumShadowMapResolution << (level + 1);
    if (_cacheShadowMap && _cacheShadowMap->width() == size && _cacheShadowMap->height() == size &&
        _cacheShadowMap->depth() == kShadowBitDepth && _cacheShadowMap->IsCreated())
        return;
    UltraRuntimeUtilities::Destroy(_cacheShadowMap);
    const RenderTextureFormat format =
        UltraTextureFormatUtilities::Preferred(RenderTextureFormat::RHalf, RenderTextureFormat::Default);
    _cacheShadowMap = New<RenderTexture>(size, size, kShadowBitDepth, format, RenderTextureReadWrite::Linear);
    _cacheShadowMap->filterMode = FilterMode::Point;
    _cacheShadowMap->setName("UltraRP Cached Shadow Map");
    _cacheShadowMap->Create();
}

void ShadowRenderer::DestroyCachedMaps() {
    // The members become null, which is how EnsureCachedShadowMapExist and UpdateScreenSpace know
    // to make new maps.
    UltraRuntimeUtilities::Destroy(std::exchange(_cacheShadowMap, nullptr));
    UltraRuntimeUtilities::Destroy(std::exchange(_screenspaceShadowMap, nullptr));
}

void ShadowRenderer::DestroyProjector() {
    if (_shadowProjectTexture)
        _shadowProjectTexture->CleanUp();
    UltraRuntimeUtilities::Destroy(std::exchange(_globalProjectorGO, nullptr));
    // The camera is a component of the destroyed object, so its reference must go too;
    // UpdateProjector tests it.
    _shadowProjectorCamera = nullptr;
}

// Sets fixed values rather than saved ones: whatever the light had before, it ends at strength 1
// with shadows off, so it casts none between captures. Without a held light it does nothing, so
// repeated calls are harmless.
void ShadowRenderer::RestoreLight() {
    const Ref<Light> light = std::exchange(_lastShadowLight, nullptr);
    if (!light)
        return;
    light->shadowStrength = 1;
    light->shadows = LightShadows::None;
    light->commandBuffers.Remove(LightEvent::BeforeShadowMap, _beforeShadowBuffer);
    light->commandBuffers.Remove(LightEvent::AfterShadowMap, _cacheShadowBuffer);
}

} // namespace Vesk
