/*
 * Lends temporary textures from the pool `spares`. GetTemporary takes a spare with an equal
 * descriptor or makes a new texture, ReleaseTemporary puts it back with the frame number, and a
 * hook in the Present phase frees those left idle. The flag on a texture and the count `_onLoan`
 * change together, so a loan ends once, whichever of return, destruction or deletion comes first.
 */
#include "platform/graphics/RenderTexture.h"

#include "platform/device/Time.h"
#include "platform/graphics/gles/Device.h"
#include "platform/tasks/FrameHook.h"

namespace Vesk {
namespace {

constexpr int FramesKept = 8;

struct Spare {
    Ref<RenderTexture> texture;
    int frameReturned;
};

std::vector<Spare> spares;

void FreeIdleSpares() {
    std::erase_if(spares, [](const Spare& spare) {
        // A spare returned in frame 10 is kept through frame 17, as 17 - 10 = 7, and freed in
        // frame 18.
        if (spare.texture && Time::frameCount() - spare.frameReturned < FramesKept)
            return false;
        spare.texture->Release();
        return true;
    });
}

const FrameHook trimHook(FramePhase::Present, FreeIdleSpares);

} // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor)
    : Texture(descriptor.width, descriptor.height), _descriptor(descriptor) {
    wrapMode = TextureWrapMode::Clamp;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : RenderTexture({width, height, format, depthBits, 1, readWrite != RenderTextureReadWrite::Linear}) {}

RenderTexture::~RenderTexture() {
    EndLoan();
}

void RenderTexture::OnDestroy() {
    Texture::OnDestroy();
    EndLoan();
}

void RenderTexture::EndLoan() {
    if (std::exchange(_isOnLoan, false))
        --_onLoan;
}

Ref<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
    const auto fits = [&](const Spare& spare) { return spare.texture && spare.texture->_descriptor == descriptor; };
    Ref<RenderTexture> texture;
    // The latest first, so that a surplus grows old and is freed.
    if (const auto spare = std::find_if(spares.rbegin(), spares.rend(), fits); spare != spares.rend()) {
        texture = std::move(spare->texture);
        // The base of a reverse iterator is the element after it, so it is stepped on once to
        // erase the spare itself.
        spares.erase(std::next(spare).base());
    } else {
        texture = New<RenderTexture>(descriptor);
    }
    texture->_isOnLoan = true;
    ++_onLoan;
    // The last borrower may have changed these two, and the match by descriptor does not cover
    // them.
    texture->filterMode = FilterMode::Bilinear;
    texture->wrapMode = TextureWrapMode::Clamp;
    return texture;
}

Ref<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format,
                                               RenderTextureReadWrite readWrite, int samples) {
    return GetTemporary({width, height, format, depthBits, samples, readWrite != RenderTextureReadWrite::Linear});
}

void RenderTexture::ReleaseTemporary(const Ref<RenderTexture>& texture) {
    if (texture && texture->_isOnLoan) {
        // Clears the flag, so handing back the same texture twice adds it to the pool once.
        texture->EndLoan();
        spares.push_back({texture, Time::frameCount()});
    }
}

void RenderTexture::Create() {
    EnsureAlive();
    if (Device::IsOpen())
        Device::Create(*this);
}

void RenderTexture::setAntiAliasing(int samples) {
    if (std::exchange(_descriptor.msaaSamples, samples) != samples)
        Release();
}

} // namespace Vesk
