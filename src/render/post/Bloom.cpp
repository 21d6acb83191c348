#include "render/post/Bloom.h"

#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

#include <cmath>

namespace Vesk {
namespace {

enum Pass {
    PrefilterAntilFrickV1 = 0,
    PrefilterMRTAntilFrickV1 = 1,
    PrefilterAntilFrickV2 = 2,
    PrefilterMRTAntilFrickV2 = 3,
    FragDownsample = 4,
    FragUpsampleBox = 5,
    FragDownsample13 = 6,
    FragUpsampleTent = 7,
};

const int bloomTexId = Shader::PropertyToID("_BloomTex");

} // namespace

BloomRenderer::Layout BloomRenderer::LayoutFor(const Bloom& settings, int screenWidth, int screenHeight) {
    Layout layout;
    float levels = 0;
    if (settings.bloomVersion.value == BloomVersion::V2) {
        const float ratio = std::clamp(settings.anamorphicRatio.value, -1.0f, 1.0f);
        const float rw = ratio < 0 ? -ratio : 0;
        const float rh = ratio > 0 ? ratio : 0;
        layout.width = int(std::floor(float(screenWidth) / (2 - rw)));
        layout.height = int(std::floor(float(screenHeight) / (2 - rh)));
        levels =
            std::log2(float(std::max(layout.width, layout.height))) + std::min(settings.diffusion.value, 10.0f) - 10;
    } else {
        layout.width = int(std::floor(float(screenWidth) * 0.5f));
        layout.height = int(std::floor(float(screenHeight) * 0.5f));
        const int cap = settings.maxDownSampleRTWidth.value;
        if (settings.maxDownSampleRTWidth.overrideState && cap < layout.width && screenWidth > 0) {
            layout.width = cap;
            layout.height = int(std::floor(float(screenHeight) / float(screenWidth) * float(cap)));
        }
        levels = std::log2(float(layout.height)) + settings.radius.value - 8;
    }
    layout.width = std::max(layout.width, 1);
    layout.height = std::max(layout.height, 1);
    // A screen of no size gives log2(0); the count is clamped while still a float.
    const float whole = std::isfinite(levels) ? std::floor(levels) : 1.0f;
    layout.levels = int(std::clamp(whole, 1.0f, float(kMaxPyramidSize)));
    layout.sampleScale = std::isfinite(levels) ? 0.5f + levels - whole : 0.5f;
    return layout;
}

void BloomRenderer::Init() {
    for (int i = 0; i < kMaxPyramidSize; ++i) {
        _pyramid[size_t(i)].down = Shader::PropertyToID("_BloomMipDown" + std::to_string(i));
        _pyramid[size_t(i)].up = Shader::PropertyToID("_BloomMipUp" + std::to_string(i));
    }
    _prefilter = Shader::PropertyToID("_BloomMidPrefilter");
}

void BloomRenderer::Render(PostEffectRenderContext& context) {
    const Bloom& values = *settings();
    CommandBuffer& command = *context.command;
    command.BeginSample("BloomPyramid");
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::bloomShaderName);
    sheet.properties->SetTexture("_AutoExposureTex", context.autoExposureTexture);

    const bool v2 = values.bloomVersion.value == BloomVersion::V2;
    Layout layout = LayoutFor(values, context.screenWidth, context.screenHeight);
    const int levels = layout.levels;
    sheet.properties->SetFloat("_SampleScale", layout.sampleScale);
    const float t = Color::GammaToLinear(values.threshold.value);
    const float knee = t * values.softKnee.value + 0.00001f;
    sheet.properties->SetVector("_Threshold", {t, t - knee, knee * 2, 0.25f / knee});
    sheet.properties->SetFloat("_PreFilterClamp", values.preFilterClamp.value);
    sheet.properties->SetVector("_Params", {Color::GammaToLinear(values.clamp.value), 0, 0, 0});

    auto request = [&](int id, int width, int height) {
        context.GetScreenSpaceTemporaryRT(command, id, 0, context.sourceFormat, RenderTextureReadWrite::Default,
                                          FilterMode::Bilinear, width, height);
    };
    auto blit = [&](const RenderTargetId& from, const RenderTargetId& to, int pass) {
        UltraRuntimeUtilities::BlitFullscreenMesh(command, from, to, sheet, pass, FullScreenMesh::Triangle);
    };

    int width = layout.width;
    int height = layout.height;
    RenderTargetId last = context.source;
    if (v2) {
        for (int i = 0; i < levels; ++i) {
            const PyramidLevel& level = _pyramid[size_t(i)];
            request(level.down, width, height);
            request(level.up, width, height);
            blit(last, level.down,
                 i == 0 ? (context.mrt ? PrefilterMRTAntilFrickV2 : PrefilterAntilFrickV2) : FragDownsample13);
            last = level.down;
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
    } else {
        request(_prefilter, width, height);
        blit(context.source, _prefilter, context.mrt ? PrefilterMRTAntilFrickV1 : PrefilterAntilFrickV1);
        last = _prefilter;
        for (int i = 0; i < levels; ++i) {
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
            const PyramidLevel& level = _pyramid[size_t(i)];
            request(level.down, width, height);
            request(level.up, width, height);
            blit(last, level.down, FragDownsample);
            last = level.down;
        }
    }

    int lastUp = _pyramid[size_t(levels - 1)].down;
    for (int i = levels - 2; i >= 0; --i) {
        const PyramidLevel& level = _pyramid[size_t(i)];
        command.SetGlobalTexture(bloomTexId, level.down);
        blit(lastUp, level.up, v2 ? FragUpsampleTent : FragUpsampleBox);
        lastUp = level.up;
    }

    PropertySheet& uber = *context.uberSheet;
    uber.EnableKeyword("BLOOM");
    uber.properties->SetVector("_Bloom_Settings", {layout.sampleScale, values.intensity.value, 0, 0});
    const Color tint = values.color.value.linear();
    uber.properties->SetVector("_Bloom_Color", {tint.r, tint.g, tint.b, tint.a});
    command.SetGlobalTexture(bloomTexId, lastUp);

    if (!v2)
        command.ReleaseTemporaryRT(_prefilter);
    ReleasePyramid(context, std::span(_pyramid).first(size_t(levels)), lastUp);
    command.EndSample("BloomPyramid");
}

namespace {
const bool registered = PostEffectTypes::Register<Bloom, BloomRenderer>("UltraRenderPost/Bloom");
} // namespace

} // namespace Vesk
