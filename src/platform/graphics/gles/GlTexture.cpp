/*
 * Gives each texture its storage in OpenGL ES, and moves pixels between these storages. `Of` is
 * the way in: it fills the storage again while the texture is marked stale, by `Upload` for pixels
 * held in memory or by `Allocate` for render targets. A multisampled target is drawn into a
 * renderbuffer, and `MarkDrawn` notes that its texture is behind until `Resolve` blits the samples
 * across. Blits and clears go through scratch framebuffers, which replace the caller's bindings
 * and set `attachmentsChanged`.
 */
#include "platform/graphics/gles/GlTexture.h"

#include "platform/graphics/Texture2D.h"
#include "platform/graphics/Texture3D.h"

#include <GLES3/gl31.h>

namespace Vesk {
namespace {

struct ColorFormat {
    GLenum storage;
    bool isFloat = false;
    bool isFullPrecision = false;
};

// Depth has an entry too, so that `Supports` accepts it; `Allocate` then makes no colour storage
// for it. A format without a case gives nothing, which `Supports` reports as false.
std::optional<ColorFormat> ColorFormatOf(RenderTextureFormat format) {
    using enum RenderTextureFormat;
    switch (format) {
    case Default:
    case Depth:
    case ARGB32:
        return ColorFormat{GL_RGBA8};
    case R8:
        return ColorFormat{GL_R8};
    case ARGB2101010:
        return ColorFormat{GL_RGB10_A2};
    case DefaultHDR:
    case ARGBHalf:
        return ColorFormat{GL_RGBA16F, true};
    case RGB111110Float:
        return ColorFormat{GL_R11F_G11F_B10F, true};
    case RGHalf:
        return ColorFormat{GL_RG16F, true};
    case RHalf:
        return ColorFormat{GL_R16F, true};
    case ARGBFloat:
        return ColorFormat{GL_RGBA32F, true, true};
    case RGFloat:
        return ColorFormat{GL_RG32F, true, true};
    case RFloat:
        return ColorFormat{GL_R32F, true, true};
    }
    return std::nullopt;
}

/// Binds a framebuffer for one piece of work, and empties it afterwards so that it keeps no storage alive.
class ScratchFramebuffer {
public:
    // Reading and drawing have a framebuffer each, so one scratch of either side can be open at
    // once, as in `CopyTo`. Two of the same side must not overlap, since the inner one would empty
    // the framebuffer of the outer.
    explicit ScratchFramebuffer(GLenum side) : _side(side) {
        static Gles::GlName forReading(Gles::GlName::Kind::Framebuffer);
        static Gles::GlName forDrawing(Gles::GlName::Kind::Framebuffer);
        glBindFramebuffer(side, (side == GL_READ_FRAMEBUFFER ? forReading : forDrawing).Get());
        // The scissor cuts clears and blits, so a small one left by earlier drawing would leave
        // part of the target untouched.
        glScissor(0, 0, Texture::MaxSize, Texture::MaxSize);
        Gles::GlTexture::attachmentsChanged = true;
    }
    ScratchFramebuffer(const ScratchFramebuffer&) = delete;
    ~ScratchFramebuffer() {
        // Attaching renderbuffer 0 also detaches a texture from that point. It acts on whatever is
        // bound to this side, so the scratch framebuffer must still be bound here.
        glFramebufferRenderbuffer(_side, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(_side, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }

private:
    GLenum _side;
};

// Sampling then gives (1, 1, 1, red), so a single stored byte of 128 reads as white with an alpha
// of about 0.5.
void ShowRedAsAlpha(GLenum bindPoint) {
    for (const GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
        glTexParameteri(bindPoint, channel, GL_ONE);
    glTexParameteri(bindPoint, GL_TEXTURE_SWIZZLE_A, GL_RED);
}

} // namespace

bool Device::Supports(RenderTextureFormat format) {
    const std::optional<ColorFormat> color = ColorFormatOf(format);
    return color && (!color->isFloat || capabilities().floatTargets);
}

namespace Gles {

GlTexture& GlTexture::Of(const Texture& texture) {
    GlTexture& storage = ResourceIn<GlTexture>(texture.gpu());
    if (!texture.gpu().isStale)
        return storage;

    // The order of the casts matters little, but the last one is to a reference: a texture of any
    // other kind throws `std::bad_cast`.
    const auto* volume = dynamic_cast<const Texture3D*>(&texture);
    storage._width = texture.width();
    storage._height = texture.height();
    storage._bindPoint = volume ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    glBindTexture(storage._bindPoint, storage._texture.Get());
    if (volume)
        storage.Upload(*volume);
    else if (const auto* target = dynamic_cast<const RenderTexture*>(&texture))
        storage.Allocate(*target);
    else
        storage.Upload(dynamic_cast<const Texture2D&>(texture));
    // Cleared only once the storage is filled, so an exception on the way leaves the texture stale
    // and the next call tries again.
    texture.gpu().isStale = false;
    return storage;
}

// The renderbuffer comes first when there is one, because the texture itself cannot hold samples.
// A depth texture attaches 0, which empties the point.
void GlTexture::AttachColor(int index) {
    const GLenum point = GL_COLOR_ATTACHMENT0 + index;
    if (_multisampled.IfMade())
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, point, GL_RENDERBUFFER, _multisampled.Get());
    else
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, _hasColor ? _texture.Get() : 0, 0);
}

void GlTexture::AttachDepth() {
    const GLenum point = _hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    if (_hasColor)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, point, GL_RENDERBUFFER, _depth.IfMade());
    else
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, _texture.Get(), 0);
}

// The flag is cleared as it is tested, so repeated reads cost one blit until `MarkDrawn` sets it
// again.
void GlTexture::Resolve() {
    if (!std::exchange(_needsResolve, false))
        return;
    const ScratchFramebuffer source(GL_READ_FRAMEBUFFER);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _multisampled.Get());
    BlitFromReadBuffer();
}

void GlTexture::Read(const std::function<void()>& read) {
    if (!_hasColor)
        throw ArgumentError("A depth texture cannot be read back; blit it into a colour texture first");
    // This has to come before the scratch below: `Resolve` uses the same read framebuffer and
    // empties it when done.
    Resolve();
    const ScratchFramebuffer source(GL_READ_FRAMEBUFFER);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture.Get(), 0);
    read();
}

void GlTexture::CopyTo(GlTexture& other) {
    Read([&] { other.BlitFromReadBuffer(); });
}

// This does not resolve, so a multisampled target must be resolved before it is sampled.
void GlTexture::Bind(int unit, const Texture& settings) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(_bindPoint, _texture.Get());
    const std::pair sampling(settings.filterMode, settings.wrapMode);
    // Filter and wrap modes are kept by the texture object, so they are sent only when they
    // change. The first call finds no earlier pair and sends them.
    if (std::exchange(_sampling, sampling) == sampling)
        return;

    // A format that the device cannot filter is incomplete under a linear filter and would not
    // sample its contents, so it falls back to nearest.
    const bool isSmooth = _canFilter && settings.filterMode != FilterMode::Point;
    const GLint filter = isSmooth ? GL_LINEAR : GL_NEAREST;
    const GLint mipFilter = !isSmooth                                      ? GL_NEAREST_MIPMAP_NEAREST
                            : settings.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                                           : GL_LINEAR_MIPMAP_NEAREST;
    const GLint wrap = settings.wrapMode == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                       : settings.wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                      : GL_REPEAT;
    glTexParameteri(_bindPoint, GL_TEXTURE_MAG_FILTER, filter);
    // A mipmap filter on a texture with only its first level would make it incomplete, so
    // Trilinear without mips becomes plain GL_LINEAR.
    glTexParameteri(_bindPoint, GL_TEXTURE_MIN_FILTER, _hasMips ? mipFilter : filter);
    for (const GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(_bindPoint, axis, wrap);
}

void GlTexture::Upload(const Texture2D& texture) {
    const auto upload = [&](GLint storage, GLenum channels, GLenum type) {
        glTexImage2D(GL_TEXTURE_2D, 0, storage, _width, _height, 0, channels, type, texture.rawPixels().data());
    };
    switch (texture.format()) {
    case TextureFormat::Alpha8:
        ShowRedAsAlpha(GL_TEXTURE_2D);
        [[fallthrough]];
    case TextureFormat::R8:
        upload(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        break;
    case TextureFormat::RGBAHalf:
        // The pixels are handed over as 32-bit floats, and the driver narrows them to halves. Both
        // float cases return before the mipmap step, so `_hasMips` stays false for them.
        return upload(GL_RGBA16F, GL_RGBA, GL_FLOAT);
    case TextureFormat::RGBAFloat:
        _canFilter = Device::capabilities().floatFiltering;
        return upload(GL_RGBA32F, GL_RGBA, GL_FLOAT);
    case TextureFormat::RGB24:
        // The pixels are uploaded with four channels, and the swizzle makes their fourth byte read
        // as opaque.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        [[fallthrough]];
    default:
        upload(Device::capabilities().isLinear && !texture.linear() ? GL_SRGB8_ALPHA8 : GL_RGBA8, GL_RGBA,
               GL_UNSIGNED_BYTE);
    }
    _hasMips = texture.mipChain();
    if (_hasMips)
        glGenerateMipmap(GL_TEXTURE_2D);
}

void GlTexture::Upload(const Texture3D& texture) {
    ShowRedAsAlpha(GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, _width, _height, texture.depth(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 texture.values().data());
}

void GlTexture::Allocate(const RenderTexture& texture) {
    const Device::Capabilities& device = Device::capabilities();
    const RenderTextureDescriptor wanted = texture.descriptor();
    // An unsupported format falls back to eight bits a channel, and the flags below follow the
    // format actually used.
    ColorFormat color =
        Device::Supports(wanted.colorFormat) ? *ColorFormatOf(wanted.colorFormat) : ColorFormat{GL_RGBA8};
    if (color.storage == GL_RGBA8 && wanted.sRGB && device.isLinear)
        color.storage = GL_SRGB8_ALPHA8;

    _hasColor = wanted.colorFormat != RenderTextureFormat::Depth;
    _hasStencil = wanted.depthBufferBits > 16;
    _isFloat = color.isFloat;
    _canFilter = _hasColor && (!color.isFullPrecision || device.floatFiltering);
    // For example, 8 samples on a device that allows 4 become 4, and 0 becomes 1. A depth texture
    // is drawn into directly, so it keeps one.
    _samples = _hasColor ? std::clamp(wanted.msaaSamples, 1, device.mostSamples) : 1;

    const GLenum depthStorage = _hasStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
    glTexStorage2D(GL_TEXTURE_2D, 1, _hasColor ? color.storage : depthStorage, _width, _height);
    if (_samples > 1)
        MakeRenderbuffer(_multisampled, color.storage);
    if (_hasColor && wanted.depthBufferBits > 0)
        MakeRenderbuffer(_depth, depthStorage);
    ClearStorage();
}

// Colour and depth both take their sample count from `_samples`, as a framebuffer with differing
// counts is incomplete. `_samples` must therefore be set before this is called.
void GlTexture::MakeRenderbuffer(GlName& name, unsigned format) const {
    glBindRenderbuffer(GL_RENDERBUFFER, name.Get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples > 1 ? _samples : 0, format, _width, _height);
}

// The source is whatever the caller has bound for reading. The target is the texture, not the
// multisampled renderbuffer.
void GlTexture::BlitFromReadBuffer() {
    const ScratchFramebuffer destination(GL_DRAW_FRAMEBUFFER);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture.Get(), 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// New storage has undefined contents. `glClear` obeys the write masks, so they are opened first,
// and they stay open afterwards.
void GlTexture::ClearStorage() {
    const ScratchFramebuffer destination(GL_DRAW_FRAMEBUFFER);
    AttachColor(0);
    AttachDepth();
    glColorMask(true, true, true, true);
    glDepthMask(true);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The clear went to the renderbuffer when there is one, so the texture still needs a resolve
    // before its first read.
    MarkDrawn();
}

} // namespace Gles
} // namespace Vesk
