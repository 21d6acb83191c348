/*
 * Holds the frame's size and shared drawing state, and derives temporary render targets from them.
 * Setting a camera writes the size into both the public fields and the source descriptor. Both
 * GetScreenSpaceTemporaryRT overloads go through SizedDescriptor, which starts from GetDescriptor
 * and applies the size overrides. Reset takes the size away again, so a camera has to be set
 * before targets get a real size.
 */
#include "render/post/PostEffectRenderContext.h"

namespace Vesk {

void PostEffectRenderContext::setContextCamera(const Ref<Camera>& camera) {
    _contextCamera = camera;
    // With no camera the sizes of the previous one stay in place; only Reset sets them back to 0.
    if (!camera)
        return;
    // A camera without a target draws into the screen's picture, which is never larger than a texture can be, however
    // long or thin a screen the device reports.
    width = screenWidth = _sourceDescriptor.width = std::min(camera->pixelWidth(), Texture::MaxSize);
    height = screenHeight = _sourceDescriptor.height = std::min(camera->pixelHeight(), Texture::MaxSize);
    // Height over width, so 1920 by 1080 gives 0.5625. A width of 0 gives 0 instead of a division
    // by zero.
    screenHWRatio = width > 0 ? float(height) / float(width) : 0.0f;
}

void PostEffectRenderContext::GetScreenSpaceTemporaryRT(CommandBuffer& buffer, int nameID, int depthBufferBits,
                                                        RenderTextureFormat colorFormat,
                                                        RenderTextureReadWrite readWrite, FilterMode filter,
                                                        int widthOverride, int heightOverride) const {
    buffer.GetTemporaryRT(
        nameID, SizedDescriptor(depthBufferBits, colorFormat, readWrite, widthOverride, heightOverride), filter);
}

Ref<RenderTexture> PostEffectRenderContext::GetScreenSpaceTemporaryRT(int depthBufferBits,
                                                                      RenderTextureFormat colorFormat,
                                                                      RenderTextureReadWrite readWrite,
                                                                      FilterMode filter, int widthOverride,
                                                                      int heightOverride) const {
    Ref<RenderTexture> texture = RenderTexture::GetTemporary(
        SizedDescriptor(depthBufferBits, colorFormat, readWrite, widthOverride, heightOverride));
    // The descriptor carries no filter mode, so it is set on the texture after it comes from the
    // pool.
    texture->filterMode = filter;
    return texture;
}

RenderTextureDescriptor PostEffectRenderContext::GetDescriptor(int depthBufferBits, RenderTextureFormat colorFormat,
                                                               RenderTextureReadWrite readWrite) const {
    // Works on a copy, so the clamping and overrides below never reach the stored source
    // description.
    RenderTextureDescriptor descriptor = _sourceDescriptor;
    // A target of no size cannot be made; the smallest stands in until a camera gives the frame its size.
    descriptor.width = std::max(descriptor.width, 1);
    descriptor.height = std::max(descriptor.height, 1);
    descriptor.depthBufferBits = depthBufferBits;
    if (colorFormat != RenderTextureFormat::Default)
        descriptor.colorFormat = colorFormat;
    // Default counts as sRGB here; only an explicit Linear turns it off.
    descriptor.sRGB = readWrite != RenderTextureReadWrite::Linear;
    return descriptor;
}

RenderTextureDescriptor PostEffectRenderContext::SizedDescriptor(int depthBufferBits, RenderTextureFormat colorFormat,
                                                                 RenderTextureReadWrite readWrite, int widthOverride,
                                                                 int heightOverride) const {
    RenderTextureDescriptor descriptor = GetDescriptor(depthBufferBits, colorFormat, readWrite);
    // Each side is overridden on its own: a 1920 by 1080 source with a width override of 960 and a
    // height override of 0 gives 960 by 1080, so the aspect ratio is not kept.
    if (widthOverride > 0)
        descriptor.width = widthOverride;
    if (heightOverride > 0)
        descriptor.height = heightOverride;
    return descriptor;
}

// Drops the references to the camera, resources, command buffer and textures, so the context no
// longer keeps them alive. logHistogram, supportComputeTex3D and tempBufferToReleaseNameIDs are
// not touched and carry over.
void PostEffectRenderContext::Reset() {
    _contextCamera = nullptr;
    resources = nullptr;
    width = height = screenWidth = screenHeight = 0;
    screenHWRatio = 0;
    _sourceDescriptor = {0, 0};
    command = nullptr;
    source = destination = RenderTargetId();
    sourceFormat = RenderTextureFormat::ARGB32;
    flip = mrt = false;
    ultraPropertySheetFactory = nullptr;
    autoExposureTexture = logLut = nullptr;
    uberSheet = nullptr;
    physicalCamera = false;
}

} // namespace Vesk
