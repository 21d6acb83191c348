#pragma once

#include "platform/graphics/Texture.h"

namespace Vesk {

/// Default is ARGB32 and DefaultHDR is ARGBHalf. A Depth texture has no colour, and shaders read its depth as red.
enum class SCRIPT_CLASS("Stage") RenderTextureFormat {
    Default,
    DefaultHDR,
    Depth,
    ARGB32,
    ARGBHalf,
    ARGBFloat,
    ARGB2101010,
    RGB111110Float,
    RGHalf,
    RGFloat,
    R8,
    RHalf,
    RFloat
};

/// Whether 8-bit colours are stored as sRGB. That is only ever done in the linear colour space.
enum class SCRIPT_CLASS("Stage") RenderTextureReadWrite { Default, Linear, sRGB };

struct SCRIPT_CLASS("Stage") RenderTextureDescriptor {
    int width = 1;
    int height = 1;
    RenderTextureFormat colorFormat = RenderTextureFormat::Default;
    /// 0, 16, or 24, which comes with a stencil.
    int depthBufferBits = 0;
    int msaaSamples = 1;
    bool sRGB = true;

    friend bool operator==(const RenderTextureDescriptor& a, const RenderTextureDescriptor& b) = default;
};

/// A texture that is drawn into. Its storage is made on first use, and starts at zero.
class SCRIPT_CLASS("Stage") RenderTexture final : public Texture {
public:
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(int width, int height, int depthBits, RenderTextureFormat format = RenderTextureFormat::Default,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    ~RenderTexture() override;

    /// Borrows from the pool; the contents are whatever the last user left. One that is never handed back is freed with
    /// its last reference or destroyed, which ends its loan.
    static Ref<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
    static Ref<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                           RenderTextureFormat format = RenderTextureFormat::Default,
                                           RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                           int samples = 1);
    /// The pool frees what nobody borrows for a few frames. None, or a texture that is not on loan, is ignored.
    static void ReleaseTemporary(const Ref<RenderTexture>& texture);
    /// How many temporaries are borrowed and neither handed back nor freed.
    PROPERTY static int temporariesOnLoan() { return _onLoan; }

    /// What immediate draws write to and `Texture2D::ReadPixels` reads; none is the screen.
    static inline Ref<RenderTexture> active;

    PROPERTY RenderTextureDescriptor descriptor() const { return _descriptor; }
    PROPERTY RenderTextureFormat format() const { return _descriptor.colorFormat; }
    PROPERTY int depth() const { return _descriptor.depthBufferBits; }
    PROPERTY int antiAliasing() const { return _descriptor.msaaSamples; }
    /// Drops the contents when the count changes.
    PROPERTY void setAntiAliasing(int samples);

    /// Makes the storage now, if the device is open.
    void Create();
    bool IsCreated() const { return gpu().resource != nullptr; }
    /// Frees the storage. The texture stays usable, and gets new storage when it is next used.
    void Release() { gpu().Free(); }

protected:
    void OnDestroy() override;

private:
    /// A texture that is destroyed or freed can no longer be handed back, so its loan ends then.
    void EndLoan();

    RenderTextureDescriptor _descriptor;
    bool _isOnLoan = false;
    static inline int _onLoan = 0;
};

} // namespace Vesk
