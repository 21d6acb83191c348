/*
 * Blurs a picture by shrinking it through a chain of temporary textures and enlarging it again
 * into the destination. Run drives the chain and calls Pass for each draw, every result being the
 * source of the next.
 */
#include "ui_presentation/capture/CaptureBlur.h"

#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Graphics.h"
#include "render/core/UltraRuntimeUtilities.h"

#include <algorithm>

namespace Vesk {

void CaptureBlur::Pass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination,
                       const Ref<Material>& material, int pass) {
    static const int mainTex = Shader::PropertyToID("_MainTex");
    CommandBuffer buffer;
    buffer.SetGlobalTexture(mainTex, source);
    buffer.SetRenderTarget(destination);
    buffer.DrawMesh(UltraRuntimeUtilities::fullScreenTriangle(), Matrix4x4::identity(), material, 0, pass);
    Graphics::ExecuteCommandBuffer(buffer);
}

void CaptureBlur::Run(const Ref<Material>& material, const Ref<RenderTexture>& source,
                      const Ref<RenderTexture>& destination, int levels, float radius, RenderTextureFormat format,
                      Levels& down, Levels& up) {
    levels = std::clamp(levels, 1, MaxLevels);
    // The caller's material may carry keywords from other use; they are dropped before the passes.
    material->ClearKeywords();
    material->SetFloat("_BlurRadius", radius);
    Ref<RenderTexture> current = source;
    // A 100 by 60 source with 3 levels goes down through 50 by 30, 25 by 15 and 12 by 7.
    for (int i = 0; i < levels; ++i) {
        down[i] = RenderTexture::GetTemporary(std::max(1, current->width() / 2), std::max(1, current->height() / 2), 0,
                                              format);
        Pass(current, down[i], material, DownPass);
        current = down[i];
    }
    // Starts one above the smallest level and repeats the sizes of the way down. With one level it
    // does not run, and down[0] goes straight to the destination.
    for (int i = levels - 2; i >= 0; --i) {
        up[i] = RenderTexture::GetTemporary(down[i]->width(), down[i]->height(), 0, format);
        Pass(current, up[i], material, UpPass);
        current = up[i];
    }
    Pass(current, destination, material, UpPass);
    // Slots beyond the levels used are null and skipped; each used one is emptied as its texture
    // is released.
    for (Levels* slots : {&down, &up})
        for (Ref<RenderTexture>& slot : *slots)
            if (slot)
                RenderTexture::ReleaseTemporary(std::exchange(slot, nullptr));
}

} // namespace Vesk
