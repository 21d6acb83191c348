#pragma once

#include "platform/graphics/gles/GlName.h"

namespace Vesk {
class Texture2D;
class Texture3D;
} // namespace Vesk

namespace Vesk::Gles {

/// The storage of any kind of texture. A multisampled target is drawn into a renderbuffer, and resolved into the
/// texture when that is read.
class GlTexture final : public GpuResource {
public:
    ~GlTexture() override { attachmentsChanged = true; }

    /// Makes or refreshes the storage. That, and all that follows, may change the bindings of framebuffers.
    static GlTexture& Of(const Texture& texture);

    /// These attach to the bound draw framebuffer.
    void AttachColor(int index);
    void AttachDepth();
    int samples() const { return _samples; }
    bool hasColor() const { return _hasColor; }
    bool isFloat() const { return _isFloat; }
    void MarkDrawn() { _needsResolve = _samples > 1; }

    void Resolve();
    /// Binds its resolved colour as the read framebuffer while `read` runs.
    void Read(const std::function<void()>& read);
    /// Copies its colour to a texture of the same size and format.
    void CopyTo(GlTexture& other);

    /// Binds it to a texture unit, to be sampled as `settings` says.
    void Bind(int unit, const Texture& settings);

    /// Set whenever the draw framebuffer's attachments may no longer be what they were made.
    static inline bool attachmentsChanged = true;

private:
    void Upload(const Texture2D& texture);
    void Upload(const Texture3D& texture);
    void Allocate(const RenderTexture& texture);
    void MakeRenderbuffer(GlName& name, unsigned format) const;
    void BlitFromReadBuffer();
    void ClearStorage();

    GlName _texture{GlName::Kind::Texture};
    GlName _multisampled{GlName::Kind::Renderbuffer};
    GlName _depth{GlName::Kind::Renderbuffer};
    unsigned _bindPoint = 0;
    int _width = 0;
    int _height = 0;
    int _samples = 1;
    bool _hasColor = true;
    bool _hasStencil = false;
    bool _hasMips = false;
    bool _isFloat = false;
    bool _canFilter = true;
    bool _needsResolve = false;
    std::optional<std::pair<FilterMode, TextureWrapMode>> _sampling;
};

} // namespace Vesk::Gles
