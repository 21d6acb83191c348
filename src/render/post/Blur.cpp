/*
 * Blurs the whole frame by halving it down a pyramid and blitting it back up, then binds the
 * result for the uber pass. Render does all of it in one go, using the target ids that Init must
 * have made first. The strength and the mask are not applied here but passed on to the uber sheet.
 */
#include "render/post/Blur.h"

#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectTypes.h"

namespace Vesk {

void BlurRenderer::Init() {
    for (int i = 0; i < kMaxPyramidSize; ++i) {
        _pyramid[size_t(i)].down = Shader::PropertyToID("_BlurMipDown" + std::to_string(i));
        _pyramid[size_t(i)].up = Shader::PropertyToID("_BlurMipUp" + std::to_string(i));
    }
}

void BlurRenderer::Render(PostEffectRenderContext& context) {
    const Blur& values = *settings();
    CommandBuffer& command = *context.command;
    // Found before the sample begins: without the shader the buffer is left as it was.
    PropertySheet& sheet = *context.ultraPropertySheetFactory->Get(UltraRuntimeUtilities::blurShaderName);
    command.BeginSample("BlurPyramid");
    sheet.properties->SetFloat("_BlurRadius", values.radius.value);

    // A count outside the pyramid would index past it.
    const int levels = std::clamp(values.iterations.value, 1, kMaxPyramidSize);
    // Halved before each request, so even level 0 is smaller than the screen: 1920 x 1080 with 2
    // iterations gives 960 x 540 and 480 x 270.
    int width = context.screenWidth;
    int height = context.screenHeight;
    RenderTargetId last = context.source;
    for (int i = 0; i < levels; ++i) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        const PyramidLevel& level = _pyramid[size_t(i)];
        context.GetScreenSpaceTemporaryRT(command, level.down, 0, RenderTextureFormat::Default,
                                          RenderTextureReadWrite::Default, FilterMode::Bilinear, width, height);
        context.GetScreenSpaceTemporaryRT(command, level.up, 0, RenderTextureFormat::Default,
                                          RenderTextureReadWrite::Default, FilterMode::Bilinear, width, height);
        UltraRuntimeUtilities::BlitFullscreenMesh(command, last, level.down, sheet, 0, FullScreenMesh::Triangle);
        last = level.down;
    }
    // Pass 0 went down and pass 1 comes back up, each step reading only the step before it. With
    // one iteration the loop is skipped and down 0 is the result.
    int lastUp = _pyramid[size_t(levels - 1)].down;
    for (int i = levels - 2; i >= 0; --i) {
        const PyramidLevel& level = _pyramid[size_t(i)];
        UltraRuntimeUtilities::BlitFullscreenMesh(command, lastUp, level.up, sheet, 1, FullScreenMesh::Triangle);
        lastUp = level.up;
    }

    // At 0.1 or less the keyword and the values are left alone, though the pyramid has been built
    // and its texture is still bound below.
    if (values.intensity.value > 0.1f) {
        PropertySheet& uber = *context.uberSheet;
        uber.EnableKeyword("BLUR");
        uber.properties->SetFloat("_BlurIntensity", values.intensity.value);
        uber.properties->SetTexture(
            "_BlurMask", values.mask.value ? values.mask.value : Ref<Texture>(UltraRuntimeUtilities::whiteTexture()));
    }
    command.SetGlobalTexture(Shader::PropertyToID("_BlurTex"), lastUp);

    // Takes the same clamped count that the requests used, so it covers just the levels requested
    // this frame.
    ReleasePyramid(context, std::span(_pyramid).first(size_t(levels)), lastUp);
    command.EndSample("BlurPyramid");
}

namespace {
// Runs during static initialisation, so the pair is registered without a call from elsewhere.
const bool registered = PostEffectTypes::Register<Blur, BlurRenderer>("UltraRenderPost/Blur");
} // namespace

} // namespace Vesk
