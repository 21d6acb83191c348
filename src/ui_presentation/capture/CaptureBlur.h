#pragma once

#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"
#include "render/core/UltraRuntimeUtilities.h"

#include <array>

namespace Vesk {

/// The pyramid blur that the captures share: the picture is halved level by level with the blur shader's pass 0,
/// doubled back with pass 1, and drawn into the destination. The source and the destination may not be one texture.
class CaptureBlur {
public:
    static constexpr int MaxLevels = 16;
    static constexpr int DownPass = 0;
    static constexpr int UpPass = 1;
    /// The render pipeline's blur shader.
    static constexpr std::string_view ShaderName = UltraRuntimeUtilities::blurShaderName;

    using Levels = std::array<Ref<RenderTexture>, MaxLevels>;

    /// The level count is held to 1 to 16, and no level is smaller than one pixel a side. The temporaries go back to
    /// the pool, and the slots are empty again, before it returns.
    static void Run(const Ref<Material>& material, const Ref<RenderTexture>& source,
                    const Ref<RenderTexture>& destination, int levels, float radius, RenderTextureFormat format,
                    Levels& down, Levels& up);
    /// A full-screen pass of the blur shader, which takes the source as the global "_MainTex".
    static void Pass(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination,
                     const Ref<Material>& material, int pass);
};

} // namespace Vesk
