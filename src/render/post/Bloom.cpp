/*
 * Turns the bright parts of the frame into a glow texture and hands it to the uber pass. Render
 * works out one Layout, then runs the prefilter values, the downsample path for the chosen
 * version, the upsample and the uber values from it, so all of them agree on the level count. The
 * temporary targets go by the ids that Init fills in, so Init has to run before Render. Upsample
 * returns the id of the target holding the result, which is both bound for the uber pass and
 * passed to ReleasePyramid.
 */
#include "render/post/Bloom.h"

#include "platform/math/Mathf.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

#include <cmath>

namespace Vesk {
namespace {

// The numbers go straight to the blit as pass indices, so they must follow the order of the passes
// in the bloom shader.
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

/// A level of the pyramid, in the frame's colour format, without depth, filtered bilinearly.
void Request(PostEffectRenderContext& context, int id, int width, int height) {
    context.GetScreenSpaceTemporaryRT(*context.command, id, 0, context.sourceFormat, RenderTextureReadWrite::Default,
                                      FilterMode::Bilinear, width, height);
}

void Blit(CommandBuffer& command, const RenderTargetId& from, const RenderTargetId& to, PropertySheet& sheet,
          int pass) {
    UltraRuntimeUtilities::BlitFullscreenMesh(command, from, to, sheet, pass, FullScreenMesh::Triangle);
}

} // namespace

// Picks the first size, the level count and the fraction left over from that count. The fraction
// goes into the sample scale, so the spread can change smoothly between two whole level counts.
BloomRenderer::Layout BloomRenderer::LayoutFor(const Bloom& settings, int screenWidth, int screenHeight) {
    Layout layout;
    float levels = 0;
    if (settings.bloomVersion.value == BloomVersion::V2) {
        // The clamp keeps both divisors within 1 to 2. At -1 the width is divided by 1 and the
        // height by 2, so a 1920 x 1080 screen starts at 1920 x 540; at 1 it starts at 960 x 1080.
        const float ratio = std::clamp(settings.anamorphicRatio.value, -1.0f, 1.0f);
        const float rw = ratio < 0 ? -ratio : 0;
        const float rh = ratio > 0 ? ratio : 0;
        layout.width = int(std::floor(float(screenWidth) / (2 - rw)));
        layout.height = int(std::floor(float(screenHeight) / (2 - rh)));
        // Measured on the longer side. A 960 x 540 first level with diffusion 7 gives 9.91 + 7 -
        // 10 = 6.91, so 6 levels and a sample scale of about 1.41.
        levels =
            std::log2(float(std::max(layout.width, layout.height))) + std::min(settings.diffusion.value, 10.0f) - 10;
    } else {
        layout.width = int(std::floor(float(screenWidth) * 0.5f));
        layout.height = int(std::floor(float(screenHeight) * 0.5f));
        const int cap = settings.maxDownSampleRTWidth.value;
        // The cap is held against the halved width, and the height follows the screen's shape:
        // 2560 x 1440 with a cap of 960 gives 960 x 540 instead of 1280 x 720. The last test keeps
        // the division below from dividing by zero.
        if (settings.maxDownSampleRTWidth.overrideState && cap < layout.width && screenWidth > 0) {
            layout.width = cap;
            // A negative cap from a script, on a tall screen, passes what an int holds; the cast saturates.
            layout.height = Mathf::FloorToInt(float(screenHeight) / float(screenWidth) * float(cap));
        }
        // V1 measures on the height alone. At 540 with radius 7 this is 9.08 + 7 - 8 = 8.08, so 8
        // levels and a sample scale of about 0.58.
        levels = std::log2(float(layout.height)) + settings.radius.value - 8;
    }
    // Raised to 1 only after the logarithms, so that a zero size still shows up as a count that is
    // not finite and ends as a single level.
    layout.width = std::max(layout.width, 1);
    layout.height = std::max(layout.height, 1);
    // A screen of no size gives log2(0); the count is clamped while still a float.
    const float whole = std::isfinite(levels) ? std::floor(levels) : 1.0f;
    layout.levels = int(std::clamp(whole, 1.0f, float(kMaxPyramidSize)));
    // Taken from the count before it was clamped, so the scale stays between 0.5 and 1.5 even
    // where the clamp changed the number of levels.
    layout.sampleScale = std::isfinite(levels) ? 0.5f + levels - whole : 0.5f;
    return layout;
}

void BloomRenderer::Init() {
    for (int i = 0; i < kMaxPyramidSize; ++i) {
        // Ids are made for the largest pyramid, because the level count can differ from frame to
        // frame.
        _pyramid[size_t(i)].down = Shader::PropertyToID("_BloomMipDown" + std::to_string(i));
        _pyramid[size_t(i)].up = Shader::PropertyToID("_BloomMipUp" + std::to_string(i));
    }
    _prefilter = Shader::PropertyToID("_BloomMidPrefilter");
}

void BloomRenderer::Render(PostEffectRenderContext& context) {
    const Bloom& values = *settings();
    CommandBuffer& command = *context.command;
    // Found before the sample begins: without the shader the buffer is left as it was.
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::bloomShaderName);
    command.BeginSample("BloomPyramid");
    const Layout layout = LayoutFor(values, context.screenWidth, context.screenHeight);
    const bool v2 = values.bloomVersion.value == BloomVersion::V2;
    SetPrefilterValues(sheet, context, layout);
    if (v2)
        DownsampleV2(context, sheet, layout);
    else
        DownsampleV1(context, sheet, layout);
    const int lastUp = Upsample(context, sheet, layout.levels, v2);
    // Must follow Upsample, which binds the same global texture for its own blits.
    SetUberValues(context, layout, lastUp);
    // Only the V1 path requests this target.
    if (!v2)
        command.ReleaseTemporaryRT(_prefilter);
    // Only the first layout.levels entries were requested this frame, so the span stops there.
    ReleasePyramid(context, std::span(_pyramid).first(size_t(layout.levels)), lastUp);
    command.EndSample("BloomPyramid");
}

void BloomRenderer::SetPrefilterValues(PropertySheet& sheet, const PostEffectRenderContext& context,
                                       const Layout& layout) const {
    const Bloom& values = *settings();
    sheet.properties->SetTexture("_AutoExposureTex", context.autoExposureTexture);
    sheet.properties->SetFloat("_SampleScale", layout.sampleScale);
    const float t = Color::GammaToLinear(values.threshold.value);
    // The small term keeps 0.25 / knee finite when the soft knee is 0. With threshold 1 and soft
    // knee 0.5 the vector comes to about (1, 0.5, 1, 0.5).
    const float knee = t * values.softKnee.value + 0.00001f;
    sheet.properties->SetVector("_Threshold", {t, t - knee, knee * 2, 0.25f / knee});
    sheet.properties->SetFloat("_PreFilterClamp", values.preFilterClamp.value);
    sheet.properties->SetVector("_Params", {Color::GammaToLinear(values.clamp.value), 0, 0, 0});
}

void BloomRenderer::DownsampleV2(PostEffectRenderContext& context, PropertySheet& sheet, const Layout& layout) {
    int width = layout.width;
    int height = layout.height;
    RenderTargetId last = context.source;
    for (int i = 0; i < layout.levels; ++i) {
        const PyramidLevel& level = _pyramid[size_t(i)];
        // Both targets of a level are requested at one size here, so Upsample only has to blit.
        Request(context, level.down, width, height);
        Request(context, level.up, width, height);
        // The first halving also picks out the bright parts.
        Blit(*context.command, last, level.down, sheet,
             i == 0 ? (context.mrt ? PrefilterMRTAntilFrickV2 : PrefilterAntilFrickV2) : FragDownsample13);
        last = level.down;
        // Halved after the blit, so level 0 has the layout's own size: 960 x 540, then 480 x 270.
        // The floor of 1 keeps a long thin screen from asking for a side of 0.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}

void BloomRenderer::DownsampleV1(PostEffectRenderContext& context, PropertySheet& sheet, const Layout& layout) {
    int width = layout.width;
    int height = layout.height;
    Request(context, _prefilter, width, height);
    Blit(*context.command, context.source, _prefilter, sheet,
         context.mrt ? PrefilterMRTAntilFrickV1 : PrefilterAntilFrickV1);
    RenderTargetId last = _prefilter;
    // Halved before each level, so the first is half the prefilter's size.
    for (int i = 0; i < layout.levels; ++i) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        const PyramidLevel& level = _pyramid[size_t(i)];
        Request(context, level.down, width, height);
        Request(context, level.up, width, height);
        Blit(*context.command, last, level.down, sheet, FragDownsample);
        last = level.down;
    }
}

// Starts at the smallest level and works up. With 3 levels, down 2 is blended with down 1 into up
// 1, and that with down 0 into up 0. With one level the loop does not run and down 0 is the
// result. The count must be at least 1, which LayoutFor ensures.
int BloomRenderer::Upsample(PostEffectRenderContext& context, PropertySheet& sheet, int levels, bool v2) {
    CommandBuffer& command = *context.command;
    int lastUp = _pyramid[size_t(levels - 1)].down;
    for (int i = levels - 2; i >= 0; --i) {
        const PyramidLevel& level = _pyramid[size_t(i)];
        // Recorded in the command buffer between the blits, so each blit sees the downsampled copy
        // of its own level.
        command.SetGlobalTexture(bloomTexId, level.down);
        Blit(command, lastUp, level.up, sheet, v2 ? FragUpsampleTent : FragUpsampleBox);
        lastUp = level.up;
    }
    return lastUp;
}

void BloomRenderer::SetUberValues(PostEffectRenderContext& context, const Layout& layout, int lastUp) const {
    const Bloom& values = *settings();
    PropertySheet& uber = *context.uberSheet;
    uber.EnableKeyword("BLOOM");
    uber.properties->SetVector("_Bloom_Settings", {layout.sampleScale, values.intensity.value, 0, 0});
    const Color tint = values.color.value.linear();
    uber.properties->SetVector("_Bloom_Color", {tint.r, tint.g, tint.b, tint.a});
    // Replaces the level that Upsample bound last, so the uber pass reads the finished glow.
    context.command->SetGlobalTexture(bloomTexId, lastUp);
}

namespace {
// The constant is there for its initialiser, which registers the pair during static
// initialisation.
const bool registered = PostEffectTypes::Register<Bloom, BloomRenderer>("UltraRenderPost/Bloom");
} // namespace

} // namespace Vesk
