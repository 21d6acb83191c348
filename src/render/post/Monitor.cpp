/*
 * Decides whether a monitor may draw this frame and keeps its output texture, reused while the
 * size holds and dropped on disable.
 */
#include "render/post/Monitor.h"

#include "platform/graphics/Graphics.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "render/post/PostEffectRenderContext.h"

namespace Vesk {

bool Monitor::IsRequestedAndSupported(const PostEffectRenderContext& context) const {
    // The subclass's resource check comes last, so it runs only for a requested monitor on a
    // capable device.
    return requested && Graphics::supportsComputeShaders() && !UltraRuntimeUtilities::isAndroidOpenGL() &&
           ShaderResourcesAvailable(context);
}

void Monitor::OnDisable() {
    UltraRuntimeUtilities::Destroy(std::exchange(_output, nullptr));
}

void Monitor::CheckOutput(int width, int height) {
    // A texture of the right size whose GPU storage is not created is replaced too.
    if (_output && _output->IsCreated() && _output->width() == width && _output->height() == height)
        return;
    UltraRuntimeUtilities::Destroy(std::exchange(_output, nullptr));
    _output = New<RenderTexture>(width, height, 0, RenderTextureFormat::ARGB32);
    _output->filterMode = FilterMode::Bilinear;
    _output->wrapMode = TextureWrapMode::Clamp;
    _output->Create();
}

} // namespace Vesk
