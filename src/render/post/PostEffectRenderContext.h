#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/RenderTexture.h"
#include "render/core/PropertySheet.h"
#include "render/core/UltraRendererProfile.h"
#include "render/post/UltraLogHistogram.h"

namespace Vesk {

/// What the post effects of one frame draw with. The stack keeps one and fills it anew each frame.
class PostEffectRenderContext final {
public:
    const Ref<Camera>& contextCamera() const { return _contextCamera; }
    /// Also takes the camera's pixel size as the frame's size.
    PATCHABLE void setContextCamera(const Ref<Camera>& camera);

    bool isVaildResources() const { return resources != nullptr; }

    /// Asks the buffer for a temporary target of the source's size, or of the overrides where they are above 0.
    PATCHABLE void GetScreenSpaceTemporaryRT(CommandBuffer& command, int nameID, int depthBufferBits = 0,
                                             RenderTextureFormat colorFormat = RenderTextureFormat::Default,
                                             RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                             FilterMode filter = FilterMode::Bilinear, int widthOverride = 0,
                                             int heightOverride = 0) const;
    /// The same target taken from the engine's pool of temporary render textures, for work outside a command buffer.
    /// It goes back with `RenderTexture::ReleaseTemporary`.
    PATCHABLE Ref<RenderTexture>
    GetScreenSpaceTemporaryRT(int depthBufferBits = 0, RenderTextureFormat colorFormat = RenderTextureFormat::Default,
                              RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                              FilterMode filter = FilterMode::Bilinear, int widthOverride = 0,
                              int heightOverride = 0) const;
    /// The source's description with these depth bits, this format unless it is the default, and sRGB unless linear.
    PATCHABLE RenderTextureDescriptor
    GetDescriptor(int depthBufferBits = 0, RenderTextureFormat colorFormat = RenderTextureFormat::Default,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default) const;
    PATCHABLE void Reset();

    Ref<CommandBuffer> command;
    RenderTargetId source;
    RenderTargetId destination;
    RenderTextureFormat sourceFormat = RenderTextureFormat::ARGB32;
    Ref<UltraResources> resources;
    bool flip = false;
    bool mrt = false;
    Ref<UltraPropertySheetFactory> ultraPropertySheetFactory;
    /// The stack's luminance histogram, which the light meter draws.
    Ref<UltraLogHistogram> logHistogram;
    int screenWidth = 0;
    int screenHeight = 0;
    float screenHWRatio = 0;
    int width = 0;
    int height = 0;
    bool supportComputeTex3D = false;
    std::vector<int>* tempBufferToReleaseNameIDs = nullptr;
    Ref<PropertySheet> uberSheet;
    Ref<Texture> autoExposureTexture;
    Ref<Texture> logLut;
    bool physicalCamera = false;

private:
    /// `GetDescriptor`, with the overrides that are above 0 in place of the source's size.
    RenderTextureDescriptor SizedDescriptor(int depthBufferBits, RenderTextureFormat colorFormat,
                                            RenderTextureReadWrite readWrite, int widthOverride,
                                            int heightOverride) const;

    Ref<Camera> _contextCamera;
    RenderTextureDescriptor _sourceDescriptor{0, 0};
};

} // namespace Vesk
