/*
 * Lends textures from the temporary pool to the cameras and passes and hands them back. The shared
 * target borrows a colour texture and, by mode, a depth pair and a second colour under one size;
 * its getters answer with the camera's own target until then. A hidden camera's texture follows
 * the same borrow and return, but also makes its storage and is put on the camera. The rest
 * numbers shader ids for temporary targets and remembers which formats the device supports.
 */
#include "render/core/UltraRenderTargetHandle.h"

#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Graphics.h"
#include "platform/math/Mathf.h"
#include "platform/object/Format.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {
namespace {

Ref<RenderTexture> Borrow(const std::string& name, const RenderTextureDescriptor& descriptor) {
    Ref<RenderTexture> texture = RenderTexture::GetTemporary(descriptor);
    texture->setName(name);
    return texture;
}

// The handle is emptied before the pool gets the texture, so no handle still names one that the
// pool may lend again.
void HandBack(Ref<RenderTexture>& texture) {
    RenderTexture::ReleaseTemporary(std::exchange(texture, nullptr));
}

} // namespace

// Pair each call with ReleaseTemporary: the handles are overwritten here, and the borrowed
// textures have to go back first.
void UltraRenderTargetHandle::GetTemporary(const std::string& name, int width, int height, int depthBits,
                                           RenderTextureFormat colorFormat, RenderTextureReadWrite readWrite,
                                           int samples, RenderDepthMode depthMode, RenderTargetMode targetMode) {
    // Both flags are set before the descriptor, which depends on them. With UltraDepth, a request
    // for 24 depth bits and 4 samples gives a colour texture with 0 depth bits and 1 sample.
    _hasDepthTexture = depthMode == RenderDepthMode::UltraDepth;
    _hasMrt = targetMode == RenderTargetMode::MultiRenderTarget;
    RenderTextureDescriptor descriptor{
        .width = std::clamp(width, 1, Texture::MaxSize),
        .height = std::clamp(height, 1, Texture::MaxSize),
        .colorFormat = colorFormat,
        .depthBufferBits = _hasDepthTexture ? 0 : depthBits,
        .msaaSamples = samples < 2 || _hasDepthTexture || _hasMrt ? 1 : samples,
        .sRGB = Graphics::isLinearColorSpace(),
    };
    colorHandle = Borrow(name, descriptor);
    if (_hasDepthTexture) {
        // The copy of the descriptor carries over the size and the single sample; the 24 bits of
        // that example go to the depth texture, and its readable copy has none.
        RenderTextureDescriptor depth = descriptor;
        depth.colorFormat = RenderTextureFormat::Depth;
        depth.depthBufferBits = depthBits;
        depthHandle = Borrow(name + "_Depth", depth);
        depth.colorFormat = RenderTextureFormat::RHalf;
        depth.depthBufferBits = 0;
        depthResolveHandle = Borrow(name + "_Depth_Resolved", depth);
    }
    // The descriptor can be changed now because the main colour texture has already been borrowed
    // with it.
    if (_hasMrt) {
        descriptor.colorFormat = RenderTextureFormat::R8;
        descriptor.depthBufferBits = 0;
        mrtColorHandle = Borrow(name + "_MRT", descriptor);
    }
    isRenderTextureCreate = true;
}

void UltraRenderTargetHandle::ReleaseTemporary() {
    // Handles that the modes left empty go through the same path as null.
    for (Ref<RenderTexture>* texture :
         {&colorHandle, &colorResolveHandle, &mrtColorHandle, &depthHandle, &depthResolveHandle})
        HandBack(*texture);
    isRenderTextureCreate = _hasMrt = _hasDepthTexture = false;
}

RenderTargetId UltraRenderTargetHandle::GetShaderResource() const {
    return isRenderTextureCreate ? RenderTargetId(colorHandle) : Cameratarget;
}

RenderTargetId UltraRenderTargetHandle::GetCurrentActive() const {
    return isRenderTextureCreate ? RenderTargetId(colorHandle) : Cameratarget;
}

void UltraRenderTargetHandle::ApplyResloveDepth(CommandBuffer& buffer) const {
    if (_hasDepthTexture)
        UltraRuntimeUtilities::BlitFullscreenTriangle(buffer, depthHandle, depthResolveHandle, false, std::nullopt);
}

void UltraCameraTexture::SetCameraTexture(const Ref<Camera>& camera, float quality, int width, int height,
                                          UltraRPTextureFormat kind, bool needAntilAliasing) {
    struct Kind {
        const char* name;
        RenderTextureFormat format;
        int depthBits;
    };
    static constexpr Kind Kinds[] = {{"ShadowMap", RenderTextureFormat::R8, 0},
                                     {"ReflectionMap", RenderTextureFormat::Default, 16},
                                     {"WarFogTexture", RenderTextureFormat::R8, 0}};
    // A kind outside the table takes the nearest row, so 7 gives the fog texture.
    const Kind& chosen = Kinds[std::clamp(int(kind), 0, 2)];

    _renderTexture = nullptr;
    _camera = camera;
    // Only the upper end is limited here. Quality 2 at width 1920 stays 1920 and 0.5 gives 960,
    // while 0 or less falls to the clamp's 1 pixel.
    const float q = std::min(quality, 1.0f);
    _renderTexture = RenderTexture::GetTemporary({
        // A size near the end of the int range no longer fits one once it has been through a float.
        .width = std::clamp(Mathf::ToInt(q * float(width)), 1, Texture::MaxSize),
        .height = std::clamp(Mathf::ToInt(q * float(height)), 1, Texture::MaxSize),
        .colorFormat = chosen.format,
        .depthBufferBits = chosen.depthBits,
        .msaaSamples = needAntilAliasing ? 4 : 1,
        .sRGB = Graphics::isLinearColorSpace(),
    });
    _renderTexture->setName(chosen.name);
    _renderTexture->Create();
    if (_camera)
        _camera->setTargetTexture(_renderTexture);
    valid = true;
}

void UltraCameraTexture::CleanUp() {
    // A second call finds no texture and changes nothing.
    if (!_renderTexture)
        return;
    _renderTexture->Release();
    // Borrowed from the pool, so it goes back there, or the pool counts it as on loan for good.
    RenderTexture::ReleaseTemporary(std::exchange(_renderTexture, nullptr));
    valid = false;
}

// Fills the list up to i, so that an entry's position equals the number in its name: asking for 3
// with one entry made adds 1, 2 and 3. The constructor makes id 0 and starts counting at 1, so id
// 0 comes from the counter only after a Reset.
int UltraTargetPool::Get(int i) {
    if (i < 0)
        throw ArgumentError(Format("A pooled target's number is at least 0, not {0}", i));
    while (std::ssize(_pool) <= i)
        _pool.push_back(Shader::PropertyToID(Format("_TargetPool{0}", _pool.size())));
    return _pool[i];
}

bool UltraTextureFormatUtilities::IsSupported(RenderTextureFormat format) {
    // Filled on the first call and kept for the rest of the run. A format after RFloat in the enum
    // lies outside the list and counts as unsupported.
    static std::vector<bool> supported;
    if (supported.empty())
        for (int member = 0; member <= int(RenderTextureFormat::RFloat); ++member)
            supported.push_back(Graphics::SupportsRenderTextureFormat(RenderTextureFormat(member)));
    return int(format) >= 0 && int(format) < std::ssize(supported) && supported[int(format)];
}

bool UltraTextureFormatUtilities::IsSupported(TextureFormat format) {
    // The CPU-filled formats all upload on OpenGL ES 3.1; only their filtering may differ.
    return int(format) >= 0 && int(format) <= int(TextureFormat::RGBAFloat);
}

} // namespace Vesk
