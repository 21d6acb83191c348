/*
 * Runs the UI camera's image effect: OnRenderImage blurs the picture if asked, then writes it out
 * through one material pass with the keywords and values of the enabled effects. OnEnable has to
 * come first, since it fills the shared property ids and finds the shader from which postMaterial
 * builds the material. The blur goes down a chain of ever smaller pooled textures and back up into
 * the source, so the final pass reads the blurred picture from the source texture itself.
 */
#include "render/vfx/UIEffectCamera.h"

#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/graphics/Graphics.h"

namespace Vesk {

void Game::PostEffectSettings::Fill() {
    _TimeValue = Shader::PropertyToID("_TimeValue");
    _OvalA = Shader::PropertyToID("_OvalA");
    _OvalB = Shader::PropertyToID("_OvalB");
    _Angel = Shader::PropertyToID("_Angel");
    _FunctionalMask = Shader::PropertyToID("_FunctionalMask");
    _Mask = Shader::PropertyToID("_Mask");
    _WarmColor = Shader::PropertyToID("_WarmColor");
    _Strengh = Shader::PropertyToID("_Strengh");
    _WhiteFlash = Shader::PropertyToID("_WhiteFlash");
    _BlurRadius = Shader::PropertyToID("_BlurRadius");
    _HalfPixelX = Shader::PropertyToID("_HalfPixelX");
    _HalfPixelY = Shader::PropertyToID("_HalfPixelY");
}

void UIEffectCamera::OnEnable() {
    Game::PostEffectSettings::Fill();
    _shader = ShaderUtils::Find(kShaderName);
    _camera = GetComponent<Camera>();
}

void UIEffectCamera::NotSupported() {
    setEnabled(false);
}

void UIEffectCamera::CheckSupport(bool needDepth) {}

void UIEffectCamera::OnRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
    // Without a source nothing is drawn, and the destination is left as it was.
    if (!source)
        return;
    using Ids = Game::PostEffectSettings;
    const Ref<Material> material = postMaterial();
    // Without the shader there is nothing to draw with: the picture passes through.
    if (!material) {
        Graphics::Blit(source, destination);
        return;
    }
    Ref<RenderTexture> current = source;
    if (blurEnable) {
        int width = source->width();
        int height = source->height();
        RenderTextureFormat format = source->format();
        PostUtilFunction::Levels levels;
        levels[0] = source;
        PostUtilFunction::DualFilterIterations(current, levels, width, height, format, material, bulrTimes, _downPass,
                                               blurRadius, _upPass);
    }
    // The material outlives the frame, so a keyword stays on until it is disabled; hence the else
    // branches here and below.
    if (warmEffectEnable && mask) {
        material->EnableKeyword(Ids::WARM_EFFECT);
        material->SetTexture(Ids::_FunctionalMask, functionalMask);
        material->SetTexture(Ids::_Mask, mask);
        material->SetColor(Ids::_WarmColor, warmColor);
        material->SetFloat(Ids::_Strengh, strengh);
    } else {
        material->DisableKeyword(Ids::WARM_EFFECT);
    }
    if (eyeEffectEnable) {
        material->EnableKeyword(Ids::EYE_EFFECT);
        material->SetFloat(Ids::_OvalA, ovalA);
        material->SetFloat(Ids::_OvalB, ovalB);
        material->SetFloat(Ids::_Angel, angel);
        // Both effects write the same field to the same property, so they cannot differ in
        // strength.
        material->SetFloat(Ids::_Strengh, strengh);
    } else {
        material->DisableKeyword(Ids::EYE_EFFECT);
    }
    material->SetFloat(Ids::_TimeValue, timeValue);
    material->SetFloat(Ids::_WhiteFlash, whiteFlash);
    Graphics::Blit(current, destination, material, _postPass);
}

void PostUtilFunction::DualFilterIterations(Ref<RenderTexture>& current, Levels& levels, int& width, int& height,
                                            RenderTextureFormat& format, const Ref<Material>& material, int times,
                                            int downPass, float blurRadius, int upPass) {
    using Ids = Game::PostEffectSettings;
    // Reads width and height as they stand at the call: on the way down the size of the texture
    // being read, on the way up that of the one being filled.
    const auto setSizes = [&] {
        material->SetFloat(Ids::_BlurRadius, blurRadius);
        material->SetFloat(Ids::_HalfPixelX, 1.0f / float(width));
        material->SetFloat(Ids::_HalfPixelY, 1.0f / float(height));
    };
    int made = 0;
    // The last slot is kept free, so at most 15 levels.
    for (int i = 0; i < times && i + 1 < int(levels.size()); ++i) {
        if (i > 0)
            setSizes();
        const int before = height;
        width /= 2;
        height /= 2;
        // Tests the height before halving and the width after it, so no level is under 2 pixels on
        // either side: a height of 7 gives a level of 3, and the next step, starting from 3,
        // stops.
        if (before < 4 || width < 2)
            break;
        // A 1920x1080 source with four halvings gives 960x540, 480x270, 240x135 and 120x67.
        const Ref<RenderTexture> level = RenderTexture::GetTemporary(width, height, 0, format);
        levels[size_t(i) + 1] = level;
        if (i == 0)
            Graphics::Blit(current, level);
        else
            Graphics::Blit(current, level, material, downPass);
        current = level;
        made = i + 1;
    }
    levels[size_t(made)] = nullptr;
    for (int j = made - 1; j >= 0; --j) {
        const Ref<RenderTexture> target = levels[size_t(j)];
        levels[size_t(j)] = nullptr;
        width *= 2;
        height *= 2;
        if (j > 0)
            setSizes();
        // The last copy up, like the first copy down, uses no material, so with a single halving
        // neither blur pass runs.
        if (j == 0)
            Graphics::Blit(current, target);
        else
            Graphics::Blit(current, target, material, upPass);
        // Gives back the texture just read, now that its larger neighbour holds the result. Slot 0
        // is the caller's source and becomes `current` last, so it is not released here.
        RenderTexture::ReleaseTemporary(current);
        current = target;
    }
}

void PostUtilFunction::SetGlobleShaderKeyWorld(const Ref<CommandBuffer>& commandBuffer, const std::string& keyword,
                                               bool enable) {
    if (!commandBuffer) {
        ZLogger::Warning("commandBuffer inited fails");
        return;
    }
    if (enable)
        commandBuffer->EnableShaderKeyword(keyword);
    else
        commandBuffer->DisableShaderKeyword(keyword);
}

} // namespace Vesk
